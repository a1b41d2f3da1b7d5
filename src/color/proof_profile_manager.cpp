/*
 * Simulates a reference printing condition on the user's printer: image rows go from the source
 * profile to the reference's CMYK and from there to the printer. The manager keeps the settings,
 * the lists of wedges and reference profiles found in one folder, the pixels of the selected wedge
 * and four colour transforms. Setters only record a choice; LoadWedge fetches the pixels and
 * RefreshProofLut rebuilds the transforms when the recorded inputs differ from those last built.
 * Rows can be translated only after such a build. The free functions at the end reach one
 * installed manager through a global pointer that does not own it.
 */
#include "color/proof_profile_manager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/byte_scramble.h"
#include "core/file_replacement.h"
#include "core/paths.h"
#include "formats/byte_source.h"
#include "formats/tiff_reader.h"

namespace vq {
namespace {

constexpr std::uint32_t kWedgeSamples = 4;
constexpr char kProductWedgeMark[] = "_QZ";
constexpr char kCopyMark[] = "_copy";
constexpr char kCmykFolder[] = "Glossmarke CMYK";
// Product wedges are stored scrambled, each row with its own seed.
constexpr std::uint32_t kFirstRowSeed = 0x2F6B1D3u;
constexpr std::uint32_t kRowSeedStep = 0x9E3779u;

// The multiplication is unsigned, so for large rows it wraps modulo 2^32 instead of overflowing.
// Row 0 gets the first seed itself and row 2 the first seed plus twice the step.
std::uint32_t RowSeed(std::int32_t row) {
  return kFirstRowSeed + static_cast<std::uint32_t>(row) * kRowSeedStep;
}

// Cuts text that is too long and always leaves a terminator: a field of 8 takes at most 7
// characters. The rest is zeroed because the settings are saved as raw bytes, and leftovers of a
// longer old name would be saved with them.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

// Stored fields come from a file and may lack a terminator; this must hold before one is read as a
// C string.
template <std::size_t N>
bool IsTerminated(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

// The cast to unsigned char matters: toupper is undefined for negative values, which plain char
// can give for accented letters.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// The files of the folder whose upper-cased name begins with `head` (and is longer than
// `minLength`) and ends in one of the extensions, in name order.
std::vector<std::string> ListFolder(const std::string& folder, const char* head,
                                    std::size_t minLength,
                                    std::initializer_list<const char*> extensions) {
  std::vector<std::string> names;
  // With an error code the iterator does not throw: a folder that is missing or unreadable simply
  // gives an empty list.
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    // An error on a single entry does not end the loop, since the increment that follows sets the
    // error code anew.
    if (!it->is_regular_file(error)) continue;
    const std::string name = it->path().filename().string();
    const std::string upper = Upper(name);
    const std::string extension = Upper(it->path().extension().string());
    if (upper.size() <= minLength || upper.rfind(head, 0) != 0) continue;
    if (std::any_of(extensions.begin(), extensions.end(),
                    [&](const char* e) { return extension == e; })) {
      names.push_back(name);
    }
  }
  // Directory order is unspecified, and SelectFromList falls back to the first entry, so sorting
  // keeps that fallback the same from run to run. The comparison is by byte, which puts upper case
  // before lower case.
  std::sort(names.begin(), names.end());
  return names;
}

// An empty list empties the name; a listed name stays; any other becomes the first entry.
template <std::size_t N>
void SelectFromList(char (&name)[N], const std::vector<std::string>& list) {
  // The match is exact, including case: a name that differs from the listed one only in case is
  // replaced by the first entry.
  if (list.empty()) {
    CopyText(name, {});
  } else if (name[0] == 0 || std::find(list.begin(), list.end(), name) == list.end()) {
    CopyText(name, list.front());
  }
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Not owned. The destructor of the installed manager clears it, so the free functions never reach
// a destroyed one.
ProofProfileManager* g_installed = nullptr;

}  // namespace

// Builds the whole file in memory: an 8-byte header, one directory, the values too long for their
// entries, then the pixels as a single strip. The offsets are computed beforehand, so the order
// and size of every write below must agree with the constants. Expects wedge.pixels to hold height
// rows of width * 4 bytes.
std::vector<std::uint8_t> EncodeWedgeTiff(const ProofWedge& wedge, bool scrambled) {
  std::vector<std::uint8_t> out;
  // Low byte first, as the "II" mark at the start of the file promises.
  const auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  constexpr std::uint32_t kEntries = 16;
  constexpr std::uint32_t kDirectory = 8;
  // The directory holds a 2-byte count, 16 entries of 12 bytes and a 4-byte link, so this is 8 + 2
  // + 192 + 4 = 206. The resolutions then lie at 214 and 222 and the pixels at 230. Adding an
  // entry means raising kEntries, or all these offsets go wrong.
  constexpr std::uint32_t kBits = kDirectory + 2 + kEntries * 12 + 4;
  constexpr std::uint32_t kXResolution = kBits + 8;
  constexpr std::uint32_t kYResolution = kXResolution + 8;
  constexpr std::uint32_t kPixels = kYResolution + 8;
  const auto width = static_cast<std::uint32_t>(wedge.width);
  const auto height = static_cast<std::uint32_t>(wedge.height);
  const std::uint32_t rowBytes = width * kWedgeSamples;
  out.reserve(kPixels + wedge.pixels.size());
  out.push_back('I');
  out.push_back('I');
  u16(42);
  u32(kDirectory);
  u16(kEntries);
  // A single short is written as a 32-bit value too; in little-endian order it then occupies the
  // first two bytes of the field, where readers look for it. TIFF wants the entries in ascending
  // tag order.
  const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                         std::uint32_t value) {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  };
  constexpr std::uint16_t kShort = 3, kLong = 4, kRational = 5;
  entry(254, kLong, 1, 0);                  // NewSubfileType
  entry(256, kLong, 1, width);              // ImageWidth
  entry(257, kLong, 1, height);             // ImageLength
  entry(258, kShort, 4, kBits);             // BitsPerSample
  entry(259, kShort, 1, 1);                 // Compression: none
  entry(262, kShort, 1, 5);                 // PhotometricInterpretation: separated
  entry(273, kLong, 1, kPixels);            // StripOffsets
  entry(277, kShort, 1, 4);                 // SamplesPerPixel
  entry(278, kLong, 1, height);             // RowsPerStrip
  entry(279, kLong, 1, height * rowBytes);  // StripByteCounts
  entry(282, kRational, 1, kXResolution);
  entry(283, kRational, 1, kYResolution);
  entry(284, kShort, 1, 1);       // PlanarConfiguration: contiguous
  entry(296, kShort, 1, 2);       // ResolutionUnit: inch
  entry(40962, kLong, 1, width);  // pixel dimensions as the camera tags give them
  entry(40963, kLong, 1, height);
  // No further directory follows.
  u32(0);
  // Four 16-bit values fill the 8 bytes reserved at kBits, as they do not fit in an entry's 4-byte
  // value field.
  for (int i = 0; i < 4; ++i) u16(8);
  // Each resolution is a fraction over 10000: 300 is written as 3000000 / 10000.
  for (std::int32_t resolution : {wedge.xResolution, wedge.yResolution}) {
    u32(static_cast<std::uint32_t>(resolution) * 10000);
    u32(10000);
  }
  const std::size_t start = out.size();
  out.insert(out.end(), wedge.pixels.begin(), wedge.pixels.end());
  // Only the pixel rows are scrambled, so the header and directory stay readable and LoadWedge can
  // learn the size first. It makes the same call with the same row seeds; the two places must
  // change together.
  if (scrambled) {
    for (std::uint32_t row = 0; row < height; ++row) {
      ScrambleBytes(std::span(out).subspan(start + row * rowBytes, rowBytes),
                    RowSeed(static_cast<std::int32_t>(row)));
    }
  }
  return out;
}

// The order counts: the default names are set first, and each list is read before its selection,
// which would otherwise empty the name. A wedge that cannot be loaded does not stop construction;
// the manager then just holds no wedge image.
ProofProfileManager::ProofProfileManager(std::string proofFolder, std::string desktopFolder)
    : folder_(std::move(proofFolder)), desktop_(std::move(desktopFolder)) {
  ResetProofSettings();
  ListReferenceProfiles();
  SelectReference();
  ListWedges();
  SelectWedge();
  (void)LoadWedge();
}

ProofProfileManager::~ProofProfileManager() {
  if (g_installed == this) g_installed = nullptr;
}

void ProofProfileManager::ResetProofSettings() {
  settings_ = {};
  CopyText(settings_.wedgeName, kDefaultWedgeName);
  CopyText(settings_.referenceName, kDefaultReferenceName);
  settings_.referenceIntent = kIntentPerceptual;
  settings_.directIntent = kIntentPerceptual;
  settings_.simulationIntent = kIntentAbsolute;
  // Saving CMYK images starts switched on only when there is a desktop folder to put them in.
  settings_.saveCmykImages = desktop_.empty() ? 0 : 1;
  CopyText(settings_.outputFolder, desktop_);
}

// Starts from the defaults and takes over each stored field only if it passes its own check, so
// one bad value costs only that setting. Returns LoadWedge's result when the wedge name changed,
// and 0 without loading anything when it did not.
int ProofProfileManager::LoadProofSettings(ResourceFile store) {
  const std::string previousWedge = settings_.wedgeName;
  ResetProofSettings();
  // Read into a separate record, so a missing record, another size or a failed read leaves the
  // defaults in place.
  ProofSettingsRecord stored{};
  std::uint32_t size = 0;
  if (GetRecordSize(store, kProofSettingsRecordType, kProofSettingsRecordId, &size) &&
      size == sizeof stored &&
      ReadRecord(store, kProofSettingsRecordType, kProofSettingsRecordId, &stored, sizeof stored)) {
    // Names and the folder are joined to folders: only terminated bare names are taken.
    const auto takeName = [](char(&field)[kProofNameBytes], const char(&from)[kProofNameBytes]) {
      if (IsTerminated(from) && from[0] != 0 && IsBareFileName(from)) CopyText(field, from);
    };
    takeName(settings_.wedgeName, stored.wedgeName);
    takeName(settings_.referenceName, stored.referenceName);
    if (stored.referenceIntent == kIntentPerceptual || stored.referenceIntent == kIntentRelative)
      settings_.referenceIntent = stored.referenceIntent;
    if (stored.directIntent >= 0 && stored.directIntent <= std::int32_t{kIntentAbsolute})
      settings_.directIntent = stored.directIntent;
    if (stored.simulationIntent == kIntentRelative || stored.simulationIntent == kIntentAbsolute)
      settings_.simulationIntent = stored.simulationIntent;
    settings_.active = stored.active != 0 ? 1 : 0;
    settings_.saveCmykImages = stored.saveCmykImages != 0 ? 1 : 0;
    if (IsTerminated(stored.outputFolder)) CopyText(settings_.outputFolder, stored.outputFolder);
  }
  // A stored name may belong to a file that is no longer listed, so both names are matched against
  // the lists again. The lists themselves are not read anew here.
  SelectWedge();
  SelectReference();
  (void)SwitchOffIfNotReady();
  return previousWedge != settings_.wedgeName ? LoadWedge() : 0;
}

Status ProofProfileManager::SaveProofSettings(ResourceFile store) const {
  (void)DeleteRecord(store, kProofSettingsRecordType, kProofSettingsRecordId);
  // The old record was deleted first, and that result is ignored because there is none on the
  // first save. The structure is written byte for byte; if its size changes, LoadProofSettings
  // ignores records saved before.
  return AddRecord(store, kProofSettingsRecordType, kProofSettingsRecordId, &settings_,
                   sizeof settings_, "");
}

// True only when this call switched the proof off; an inactive or ready proof is left alone.
bool ProofProfileManager::SwitchOffIfNotReady() {
  if (!IsProofActive() || IsProofReady()) return false;
  SetProofActive(false);
  return true;
}

bool ProofProfileManager::PrinterProfileExists() const { return FileExists(printerPath_); }

// A proof needs both of its steps, to the reference and on to the printer; plain printing needs
// only the direct transform.
bool ProofProfileManager::IsReadyForRows() const {
  return IsProofActive() ? toReference_ && simulation_ : direct_ != nullptr;
}

void ProofProfileManager::ListWedges() { wedges_ = ListFolder(folder_, "MK", 1, {".TIF", ".ICM"}); }

void ProofProfileManager::SelectWedge() { SelectFromList(settings_.wedgeName, wedges_); }

// Changes the name only. Until LoadWedge is called, the pixels held are still those of the earlier
// wedge.
void ProofProfileManager::SetWedgeName(const std::string& name) {
  CopyText(settings_.wedgeName, name);
}

// The mark counts anywhere in the name, and its case must match.
bool ProofProfileManager::IsProductWedge() const {
  return std::string_view(settings_.wedgeName).find(kProductWedgeMark) != std::string_view::npos;
}

// Returns 0 on success and -1 on any failure. The old wedge is freed first and the new one is
// assembled in a local, so a failure halfway leaves no wedge rather than part of one.
int ProofProfileManager::LoadWedge() {
  FreeWedge();
  const std::string name = settings_.wedgeName;
  // Checked before the name is joined to the folder, so that it cannot lead out of it.
  if (!IsBareFileName(name)) return -1;
  const std::string path = JoinPath(folder_, name);
  if (!FileExists(path)) return -1;
  std::unique_ptr<ByteSource> source = ByteSource::OpenFile(path);
  if (source == nullptr) return -1;
  TiffReader reader(std::move(source));
  ImageInfo info;
  // A wedge is a CMYK image of 8-bit planes with a resolution: anything else is refused
  // before its size decides an allocation.
  if (!reader.ReadInfo(info).IsOk() || info.model != PixelModel::Cmyk ||
      info.planes != kWedgeSamples || info.width == 0 || info.height == 0 ||
      info.xResolution <= 0 || info.yResolution <= 0 ||
      info.width > std::numeric_limits<std::int32_t>::max() / kWedgeSamples ||
      info.height > std::numeric_limits<std::int32_t>::max() / (info.width * kWedgeSamples)) {
    return -1;
  }
  // The buffers below hold one byte per sample.
  reader.SetDeliveredBits(8);
  ProofWedge wedge;
  wedge.xResolution = info.xResolution;
  wedge.yResolution = info.yResolution;
  // The limits checked above keep width * 4 * height within a signed 32-bit value, so these casts
  // lose nothing. At a width of 1000 a row takes 4000 bytes and the height may be at most 536870.
  wedge.width = static_cast<std::int32_t>(info.width);
  wedge.height = static_cast<std::int32_t>(info.height);
  // Divided as double to keep fractions: 750 pixels at 300 per inch are 2.5 inches, not 2. The
  // resolutions were checked to be above zero.
  wedge.widthInches = double(wedge.width) / wedge.xResolution;
  wedge.heightInches = double(wedge.height) / wedge.yResolution;
  const std::size_t rowBytes = std::size_t{info.width} * kWedgeSamples;
  if (!reader.StartLineReading().IsOk()) return -1;
  // The rows are added as they are read: a damaged size claims no more memory than the
  // file's rows fill.
  std::vector<std::uint8_t> plane(info.width);
  std::vector<std::uint8_t> line(rowBytes);
  for (std::uint32_t row = 0; row < info.height; ++row) {
    std::uint8_t* out = line.data();
    for (std::uint32_t p = 0; p < kWedgeSamples; ++p) {
      // Set again for each plane because ReadLine can change it; a row that comes back short
      // refuses the whole wedge.
      std::uint32_t count = info.width;
      if (!reader.ReadLine(row + 1, 0, static_cast<int>(p), plane.data(), count).IsOk() ||
          count != info.width) {
        return -1;
      }
      // Interleaves the planes: plane 3 of pixel 2 goes to byte 2 * 4 + 3 = 11 of the row.
      for (std::uint32_t x = 0; x < info.width; ++x) out[x * kWedgeSamples + p] = plane[x];
    }
    // Must wait until all four planes are in place, since EncodeWedgeTiff scrambles whole
    // interleaved rows.
    if (IsProductWedge()) {
      ScrambleBytes(std::span(out, rowBytes), RowSeed(static_cast<std::int32_t>(row)));
    }
    wedge.pixels.insert(wedge.pixels.end(), line.begin(), line.end());
  }
  wedge_ = std::move(wedge);
  return 0;
}

// Writes the wedge in memory under a new name, with the mark placed before the extension:
// "MK1.tif" becomes "MK1_QZ.tif" when scrambled and "MK1_copy.tif" otherwise. The first mark is
// the one IsProductWedge looks for when the file is loaded. A name without a dot gets the mark at
// its end.
bool ProofProfileManager::WriteWedgeTiff(const std::string& folder, bool scrambled) const {
  const std::string name = settings_.wedgeName;
  if (!IsBareFileName(name) || !HasWedgeImage()) return false;
  const std::size_t dot = name.rfind('.');
  std::string copy = name;
  copy.insert(dot == std::string::npos ? copy.size() : dot,
              scrambled ? kProductWedgeMark : kCopyMark);
  const std::vector<std::uint8_t> bytes = EncodeWedgeTiff(wedge_, scrambled);
  return ReplaceFileContents(JoinPath(folder, copy).c_str(), bytes).IsOk();
}

WedgeRect ProofProfileManager::GetWedgeRect() const { return {0, 0, wedge_.width, wedge_.height}; }

// Sizes are cut, not rounded: a wedge 2.5 inches wide is 240 dots at 96 per inch, and 100.9 would
// become 100.
WedgeRect ProofProfileManager::GetWedgeRectScaled(double dotsPerInch) const {
  return {0, 0, static_cast<std::int32_t>(dotsPerInch * wedge_.widthInches),
          static_cast<std::int32_t>(dotsPerInch * wedge_.heightInches)};
}

// Translates the whole wedge in one call, either back to the source's colours or on to the
// printer's. The destination must have room for every wedge row at the given stride.
bool ProofProfileManager::RenderWedgeRows(std::uint8_t* destination, std::uint32_t stride,
                                          bool toSource) const {
  const TransformHandle transform = toSource ? fromReference_.get() : simulation_.get();
  if (transform == nullptr || !HasWedgeImage() || destination == nullptr) return false;
  const auto width = static_cast<std::uint32_t>(wedge_.width);
  return TranslateBits(transform, wedge_.pixels.data(), BitmapFormat::KymcQuads, width,
                       static_cast<std::uint32_t>(wedge_.height), width * kWedgeSamples,
                       destination, BitmapFormat::RgbTriplets, stride);
}

// With the proof active, each row takes two steps, and work receives the CMYK rows between them,
// so a caller can keep those. With it inactive, one direct transform does everything and work is
// not touched. A failure in a later row returns false with the earlier rows already written.
bool ProofProfileManager::TranslateProofRows(const std::uint8_t* source, std::uint8_t* destination,
                                             std::uint32_t width, std::uint32_t rows,
                                             std::uint32_t sourceStride,
                                             std::uint32_t destinationStride, std::uint8_t* work,
                                             std::uint32_t workStride) const {
  if (!IsReadyForRows() || source == nullptr || destination == nullptr) return false;
  if (!IsProofActive()) {
    return TranslateBits(direct_.get(), source, BitmapFormat::RgbTriplets, width, rows,
                         sourceStride, destination, BitmapFormat::RgbTriplets, destinationStride);
  }
  std::vector<std::uint8_t> ownRow;
  // Without a work buffer, one row of width * 4 bytes serves for all: a stride of 0 makes each row
  // overwrite the one before. A caller's own buffer needs a stride of at least that size to keep
  // its rows apart, so 400 bytes for 100 pixels.
  if (work == nullptr) {
    ownRow.resize(std::size_t{width} * kWedgeSamples);
    work = ownRow.data();
    workStride = 0;
  }
  for (std::uint32_t row = 0; row < rows; ++row) {
    std::uint8_t* cmyk = work + std::size_t{row} * workStride;
    if (!TranslateBits(toReference_.get(), source + std::size_t{row} * sourceStride,
                       BitmapFormat::RgbTriplets, width, 1, sourceStride, cmyk,
                       BitmapFormat::KymcQuads, width * kWedgeSamples) ||
        !TranslateBits(simulation_.get(), cmyk, BitmapFormat::KymcQuads, width, 1,
                       width * kWedgeSamples, destination + std::size_t{row} * destinationStride,
                       BitmapFormat::RgbTriplets, destinationStride)) {
      return false;
    }
  }
  return true;
}

bool ProofProfileManager::TranslateRows(const void* source, void* destination, std::uint32_t width,
                                        std::uint32_t height, std::uint32_t sourceStride,
                                        std::uint32_t destinationStride, BitmapFormat sourceFormat,
                                        BitmapFormat destinationFormat) {
  // Both ways through TranslateProofRows start and end in RGB triplets, so other formats are
  // refused before any row is touched.
  if (sourceFormat != BitmapFormat::RgbTriplets || destinationFormat != BitmapFormat::RgbTriplets)
    return false;
  return TranslateProofRows(static_cast<const std::uint8_t*>(source),
                            static_cast<std::uint8_t*>(destination), width, height, sourceStride,
                            destinationStride, nullptr, 0);
}

void ProofProfileManager::ListReferenceProfiles() {
  references_ = ListFolder(folder_, "ISO", 2, {".ICC", ".ICM"});
}

void ProofProfileManager::SelectReference() {
  SelectFromList(settings_.referenceName, references_);
}

void ProofProfileManager::SetReferenceName(const std::string& name) {
  CopyText(settings_.referenceName, name);
}

void ProofProfileManager::FreeSourceProfileData() {
  sourceData_.clear();
  sourceChanged_ = true;
}

// Keeps its own copy, so the caller may release the buffer afterwards. The flag is needed because
// the bytes are not among the inputs SourceChangedSince compares. Null data leaves the copy empty,
// and the next rebuild then uses the source path.
void ProofProfileManager::SetSourceProfileData(const void* data, std::uint32_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  sourceData_.assign(bytes, bytes + (data != nullptr ? size : 0));
  sourceChanged_ = true;
}

// No flag is raised for the paths: RefreshProofLut finds a change by comparing them with those
// last built.
void ProofProfileManager::SetSourceProfilePath(const std::string& path) { sourcePath_ = path; }
void ProofProfileManager::SetPrinterProfilePath(const std::string& path) { printerPath_ = path; }

// Only two intents are allowed here; anything but perceptual becomes relative.
void ProofProfileManager::SetReferenceIntent(std::uint32_t intent) {
  settings_.referenceIntent = intent != kIntentPerceptual ? kIntentRelative : kIntentPerceptual;
}
std::uint32_t ProofProfileManager::GetReferenceIntent() const {
  return static_cast<std::uint32_t>(settings_.referenceIntent);
}
void ProofProfileManager::SetDirectIntent(std::uint32_t intent) {
  settings_.directIntent = static_cast<std::int32_t>(std::min(intent, kIntentAbsolute));
}
std::uint32_t ProofProfileManager::GetDirectIntent() const {
  return static_cast<std::uint32_t>(settings_.directIntent);
}
// The absolute intent reproduces the white of the reference paper on the print, while the relative
// one maps it to the printer paper's own white.
void ProofProfileManager::SetPaperSimulation(bool on) {
  settings_.simulationIntent = on ? kIntentAbsolute : kIntentRelative;
}
bool ProofProfileManager::IsPaperSimulation() const {
  return settings_.simulationIntent == std::int32_t{kIntentAbsolute};
}

void ProofProfileManager::SetOutputFolder(const std::string& folder) {
  CopyText(settings_.outputFolder, folder);
}

// Success is judged by whether the folder exists at the end, so one that was already there counts.
// The path is set even on failure and ends with a separator, ready for a file name to be appended.
bool ProofProfileManager::MakeCmykOutputFolder(std::string* path) const {
  if (path == nullptr) return false;
  const std::filesystem::path folder = std::filesystem::path(settings_.outputFolder) / kCmykFolder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  *path = (folder / "").string();
  return std::filesystem::is_directory(folder, error);
}

std::string ProofProfileManager::ReferencePath() const {
  const std::string name = settings_.referenceName;
  return IsBareFileName(name) ? JoinPath(folder_, name) : std::string();
}

// Paths are compared without regard to case, so another spelling of the same file causes no
// rebuild. The printer path is left out; RefreshProofLut compares it only on request.
bool ProofProfileManager::SourceChangedSince(const BuildInputs& built) const {
  return built.referenceIntent != GetReferenceIntent() || built.directIntent != GetDirectIntent() ||
         built.simulationIntent != static_cast<std::uint32_t>(settings_.simulationIntent) ||
         sourceChanged_ || !EqualIgnoringCase(built.sourcePath, sourcePath_) ||
         !EqualIgnoringCase(built.referencePath, ReferencePath());
}

// Returns whether a rebuild was run, not whether it succeeded; HasProofTransforms or
// IsReadyForRows must be asked for that.
bool ProofProfileManager::RefreshProofLut(bool alsoPrinter) {
  const bool changed = SourceChangedSince(built_) ||
                       (alsoPrinter && !EqualIgnoringCase(built_.printerPath, printerPath_));
  if (changed) RebuildProofTransforms();
  return changed;
}

void ProofProfileManager::RebuildProofTransforms() {
  DeleteProofTransforms();
  // Leaves before sourceChanged_ is cleared, so a pending change of the source is still answered
  // by a later refresh.
  if (!IsColorSystemLoaded()) return;
  built_.referenceIntent = GetReferenceIntent();
  built_.directIntent = GetDirectIntent();
  built_.simulationIntent = static_cast<std::uint32_t>(settings_.simulationIntent);
  // A profile held in memory takes precedence over the source path.
  const bool memorySource = !sourceData_.empty();
  const ProfileRecord source =
      memorySource
          ? MemoryProfileRecord(sourceData_.data(), static_cast<std::uint32_t>(sourceData_.size()))
          : FileProfileRecord(sourcePath_);
  const bool hasSource = memorySource || !sourcePath_.empty();
  if (!memorySource) built_.sourcePath = sourcePath_;
  const std::string referencePath = settings_.referenceName[0] != 0 ? ReferencePath() : "";
  built_.referencePath = referencePath;
  built_.printerPath = printerPath_;
  const ProfileRecord reference = FileProfileRecord(referencePath);
  const ProfileRecord printer = FileProfileRecord(printerPath_);

  bool failed = false;
  const auto make = [&](UniqueTransform& out, const ProfileRecord& from, const ProfileRecord& to,
                        std::uint32_t intent) {
    // After the first failure no further transform is tried, but those already made are kept, so a
    // failed build can leave some of the four set.
    if (failed) return;
    Result<UniqueTransform> made = CreateTransformFromRecords(from, &to, intent);
    if (made) {
      out = std::move(made).Value();
    } else {
      failed = true;
    }
  };
  // With a source and a reference but no printer, only the two transforms between them are made:
  // the wedge can be shown in source colours, but no rows can be printed. The direct transform is
  // made only when a reference is present too.
  if (hasSource && !referencePath.empty()) {
    make(toReference_, source, reference, built_.referenceIntent);
    make(fromReference_, reference, source, kIntentRelative);
    if (!printerPath_.empty()) make(direct_, source, printer, built_.directIntent);
  }
  if (!referencePath.empty() && !printerPath_.empty()) {
    make(simulation_, reference, printer, built_.simulationIntent);
  }
  // A build, failed or not, answers the source change; a failed one forgets its inputs so
  // that the next refresh tries again.
  sourceChanged_ = false;
  if (failed) built_ = {};
}

void ProofProfileManager::DeleteProofTransforms() {
  // The recorded inputs must go together with the transforms; otherwise a refresh with unchanged
  // settings would believe they were still built.
  built_ = {};
  toReference_.reset();
  fromReference_.reset();
  direct_.reset();
  simulation_.reset();
}

// Replaces any earlier manager without destroying it; null uninstalls. The caller keeps ownership.
void InstallProofProfileManager(ProofProfileManager* manager) { g_installed = manager; }
ProofProfileManager* InstalledProofProfileManager() { return g_installed; }

// With no manager installed, these answer false or null, so callers need not check for one first.
bool IsProofActive() { return g_installed != nullptr && g_installed->IsProofActive(); }
bool HasProofTransforms() { return g_installed != nullptr && g_installed->HasProofTransforms(); }
TransformHandle GetToReferenceTransform() {
  return g_installed != nullptr ? g_installed->GetToReferenceTransform() : nullptr;
}
TransformHandle GetFromReferenceTransform() {
  return g_installed != nullptr ? g_installed->GetFromReferenceTransform() : nullptr;
}

}  // namespace vq
