/*
 * Converts job entries to and from the binary records of a job file and finds image files that
 * have moved since the job was saved. A reader first lets MakeJobItemForRecord pick the class from
 * the record's kind, then calls ReadEntry on the new object, which reads the common fields and
 * hands the rest to the class's ReadKindBlock. WriteEntry mirrors this through WriteKindBlock and
 * always writes the newest version. Image entries pass their path to a MissingFileResolver, whose
 * remembered answers carry over from one entry to the next.
 */
#include "jobs/job_entry.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "jobs/file_stamp.h"
#include "jobs/stored_bytes.h"

namespace vq {

namespace {

// The settings block, by offset from its start.
constexpr std::size_t kTransparencyAt = 5536;
constexpr std::size_t kMultiPositionAt = 5537;
constexpr std::size_t kPositionNumberAt = 5538;
constexpr std::size_t kNegativeAt = 5540;
constexpr std::size_t kRgbModelAt = 5541;
constexpr std::size_t kInternalToOutputAt = 5542;
constexpr std::size_t kAutomaticAt = 5544;
constexpr std::size_t kInternalProfileAt = 5545;
constexpr std::size_t kPrinterProfileAt = 5805;
constexpr std::size_t kCmykTableAt = 6065;
constexpr std::size_t kProfileNameBytes = 260;
constexpr std::size_t kPreviewCopyAt = 6328;
constexpr std::size_t kPreviewCopyBytes = kPreviewCopyCapacity + 1;
constexpr std::size_t kZoomCopyAt = 6361;
constexpr std::size_t kZoomCopyBytes = kZoomCopyCapacity + 1;
constexpr std::size_t kRunStateAt = 6396;
constexpr std::size_t kFlipAt = 6400;
constexpr std::size_t kMirrorAt = 6401;
constexpr std::size_t kQuarterTurnsAt = 6402;
constexpr std::size_t kInputToInternalAt = 6404;
constexpr std::size_t kScannerProfileAt = 6406;
constexpr std::size_t kCalibrationAt = 6666;
constexpr std::size_t kCalibrationBytes = 64;
constexpr std::size_t kOptionValueAt = 6732;
constexpr std::size_t kTdemAt = 6740;
constexpr std::size_t kAutoFrameAt = 6741;
// The last field ends exactly where the block of version 2 and older ends, so the offsets above
// can be read from a record of an old version as well.
static_assert(kAutoFrameAt + 1 == kEntryOldSettingsBlockBytes);

// The record after its size field.
constexpr std::size_t kKindAt = 0;
constexpr std::size_t kSettingsAt = 4;
constexpr std::size_t kThumbnailFieldsBytes = 16 + 4;  // rectangle and pixel count
// An entry without a thumbnail still carries this many zero bytes after the thumbnail fields.
constexpr std::int32_t kNoThumbnailPadding = 4;
constexpr std::size_t kImagePathBytes = 256;
constexpr std::uint8_t kDevelopRecordLength = sizeof(RawDevelopSettings);

// Where the record's blocks lie for a version.
struct RecordLayout {
  std::size_t settingsBytes;
  std::size_t KindBlockAt() const { return kSettingsAt + settingsBytes; }
  std::size_t ThumbnailAt() const { return KindBlockAt() + kEntryKindBlockBytes; }
  std::size_t PixelsAt() const { return ThumbnailAt() + kThumbnailFieldsBytes; }
};

// Only the length of the settings block differs between versions; the kind block, thumbnail fields
// and pixels move with it. With the old block of 6742 bytes, for instance, the kind block starts
// at 4 + 6742 = 6746.
RecordLayout LayoutOf(std::int32_t version) {
  return {version <= 2 ? kEntryOldSettingsBlockBytes : kEntrySettingsBlockBytes};
}

// A NUL-terminated text of a field; the field's last byte ends it in any case.
std::string GetText(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t field) {
  const auto text = bytes.subspan(at, field - 1);
  const auto end = std::ranges::find(text, std::uint8_t{0});
  return {text.begin(), end};
}

// Writes no terminator: the buffer must already be zeroed, and the last byte of the field is never
// touched. Longer text is cut without notice, which is why FitsRecord tests the lengths.
void PutText(std::span<std::uint8_t> bytes, std::size_t at, std::size_t field,
             const std::string& text) {
  const std::size_t length = std::min(text.size(), field - 1);
  std::memcpy(bytes.data() + at, text.data(), length);
}

// The characters are taken as unsigned because std::tolower is undefined for negative values,
// which a plain char above 127 may have.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Keeps the trailing separator, so folder and name can be joined again by plain concatenation:
// "C:\a\x.tif" gives "C:\a\". A bare name gives an empty folder.
std::string FolderOf(const std::string& path) {
  const std::size_t end = path.find_last_of("\\/");
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

bool FileExists(const std::string& path) { return ReadFileStamp(path).has_value(); }

// A cache-copy name read from outside: a plain name, or none.
bool IsCacheCopyName(const std::string& name) { return name.empty() || IsPlainFileName(name); }

// An empty optional means a damaged record, while an empty thumbnail means that the entry has
// none. The caller must have checked that the record reaches PixelsAt, or the subtraction from its
// size below would wrap around.
std::optional<JobThumbnail> ReadThumbnail(std::span<const std::uint8_t> record,
                                          const RecordLayout& layout) {
  const std::size_t at = layout.ThumbnailAt();
  const auto left = GetStored<std::int32_t>(record, at);
  const auto top = GetStored<std::int32_t>(record, at + 4);
  const auto right = GetStored<std::int32_t>(record, at + 8);
  const auto bottom = GetStored<std::int32_t>(record, at + 12);
  const auto count = GetStored<std::int32_t>(record, at + 16);
  JobThumbnail thumbnail;
  if (count == 0) return thumbnail;
  if (left != 0 || top != 0 || right <= 0 || bottom <= 0 || right > kThumbnailSide ||
      bottom > kThumbnailSide) {
    return std::nullopt;
  }
  // Four bytes per pixel. The stored count may be smaller than the bitmap: for 10 by 5 pixels the
  // buffer has 200 bytes, and with a count of 120 the last 80 stay zero.
  const std::size_t bitmapBytes = static_cast<std::size_t>(right) * 4 * bottom;
  if (count < 0 || static_cast<std::size_t>(count) > bitmapBytes ||
      static_cast<std::size_t>(count) > record.size() - layout.PixelsAt()) {
    return std::nullopt;
  }
  thumbnail.width = right;
  thumbnail.height = bottom;
  thumbnail.pixels.assign(bitmapBytes, 0);
  const auto pixels = record.subspan(layout.PixelsAt(), static_cast<std::size_t>(count));
  std::ranges::copy(pixels, thumbnail.pixels.begin());
  return thumbnail;
}

}  // namespace

// Tries the cheapest answer first: the path as it stands, then an earlier "delete all", then an
// earlier "change all" for the same folder, and only then the question. Files that exist are kept
// even after "delete all". The path is altered only when the result is Changed.
ReadEntryResult MissingFileResolver::Resolve(std::string& path) {
  if (FileExists(path)) return ReadEntryResult::Ok;
  if (deleteAll_) return ReadEntryResult::Drop;
  const std::string folder = FolderOf(path);
  const std::string name = path.substr(folder.size());
  // A substitution swaps the folder and keeps the name: with "C:\a\" replaced by "D:\b\",
  // "C:\a\x.tif" is looked for as "D:\b\x.tif". If the file is not there, the loop ends and the
  // user is asked.
  for (const Substitution& substitution : substitutions_) {
    if (!EqualsIgnoringCase(substitution.oldFolder, folder)) continue;
    const std::string moved = substitution.newFolder + name;
    if (FileExists(moved)) {
      path = moved;
      return ReadEntryResult::Changed;
    }
    break;
  }
  std::string chosen;
  // Without a callback a missing file counts as cancelled, so the entry fails to read.
  switch (ask_ ? ask_(path, chosen) : MissingFileAnswer::Cancel) {
    case MissingFileAnswer::DeleteAll:
      deleteAll_ = true;
      return ReadEntryResult::Drop;
    case MissingFileAnswer::Delete:
      return ReadEntryResult::Drop;
    case MissingFileAnswer::ChangeAll:
      substitutions_.push_back({folder, FolderOf(chosen)});
      [[fallthrough]];
    case MissingFileAnswer::Change:
      // The path has to fit its 256-byte field together with the terminator, so 255 characters is
      // the longest accepted.
      if (chosen.empty() || chosen.size() >= kImagePathBytes) return ReadEntryResult::Fail;
      path = chosen;
      return ReadEntryResult::Changed;
    case MissingFileAnswer::Cancel:
      // Cancel also returns Fail; this flag is what tells it from a record that could not be read.
      cancelled_ = true;
      break;
  }
  return ReadEntryResult::Fail;
}

// Forgets the answers given so far; until then they apply to each further path this resolver is
// given.
void MissingFileResolver::Clear() {
  substitutions_.clear();
  deleteAll_ = false;
  cancelled_ = false;
}

// Zeroes the whole structure, padding included, since WriteEntry stores it byte for byte.
JobItem::JobItem() { std::memset(&settings, 0, sizeof settings); }

bool JobItem::PathEquals(const std::string&) const { return false; }

// Searches all but the last byte of the field, so the name ends inside it even when no terminator
// is found.
std::string JobItem::GetFrameName() const {
  if (settings.hasName == 0) return {};
  const auto* name = settings.name;
  return {name,
          static_cast<std::size_t>(std::find(name, name + sizeof settings.name - 1, '\0') - name)};
}

// Names already set are kept; only empty ones are filled, and cut to what the record can hold.
void JobItem::SetCacheCopyNames(const std::string& preview, const std::string& zoom) {
  if (previewCacheCopy.empty()) previewCacheCopy = preview.substr(0, kPreviewCopyBytes - 1);
  if (zoomCacheCopy.empty()) zoomCacheCopy = zoom.substr(0, kZoomCopyBytes - 1);
}

// Expects the record without its leading size field. On Fail the members read up to that point
// keep their new values, so the object does not return to its earlier state. Otherwise the result
// is that of the kind block, which may be Changed or Drop for an image whose file is missing.
ReadEntryResult JobItem::ReadEntry(std::span<const std::uint8_t> record, std::int32_t version,
                                   const EntryReadContext& context) {
  if (version < kOldestJobFileVersion || version > kJobFileVersion) return ReadEntryResult::Fail;
  const RecordLayout layout = LayoutOf(version);
  // With this minimum length the fixed part of the record is present, so only the pixel count
  // still needs checking against the size. The kind must also match the class this object was made
  // as.
  if (record.size() < layout.PixelsAt() ||
      GetStored<std::int32_t>(record, kKindAt) != static_cast<std::int32_t>(Kind())) {
    return ReadEntryResult::Fail;
  }
  const auto block = record.subspan(kSettingsAt, layout.settingsBytes);
  // The bytes are copied straight into the structure, so its memory layout is part of the file
  // format: moving or resizing a member would make existing job files unreadable.
  std::memcpy(&settings, block.data(), sizeof settings);
  // A frame name always ends inside its field.
  settings.name[sizeof settings.name - 1] = '\0';
  // Without a rotation the unrotated rectangle and the area copy are the area itself, so whatever
  // the record stored for them is replaced.
  if (settings.rotationAngle == 0.0f) {
    const double area[4] = {settings.areaLeft, settings.areaTop, settings.areaWidth,
                            settings.areaHeight};
    std::memcpy(settings.unrotatedRect, area, sizeof area);
    std::memcpy(settings.areaCopy, area, sizeof area);
  }
  transparency = block[kTransparencyAt];
  multiPosition = block[kMultiPositionAt];
  positionNumber = GetStored<std::int16_t>(block, kPositionNumberAt);
  negative = block[kNegativeAt];
  rgbColourModel = block[kRgbModelAt];
  internalToOutputMode = GetStored<std::int16_t>(block, kInternalToOutputAt);
  automatic = block[kAutomaticAt];
  internalProfile = GetText(block, kInternalProfileAt, kProfileNameBytes);
  printerProfile = GetText(block, kPrinterProfileAt, kProfileNameBytes);
  cmykTable = GetText(block, kCmykTableAt, kProfileNameBytes);
  previewCacheCopy = GetText(block, kPreviewCopyAt, kPreviewCopyBytes);
  zoomCacheCopy = GetText(block, kZoomCopyAt, kZoomCopyBytes);
  // Checked before the cast, so that runState cannot hold a value beyond the last state. The
  // cache-copy names must be plain file names, without any folder part.
  const auto state = GetStored<std::int32_t>(block, kRunStateAt);
  if (state < 0 || state > static_cast<std::int32_t>(JobRunState::Failed) ||
      !IsCacheCopyName(previewCacheCopy) || !IsCacheCopyName(zoomCacheCopy)) {
    return ReadEntryResult::Fail;
  }
  runState = static_cast<JobRunState>(state);
  automaticFrame = block[kAutoFrameAt];
  previewOrientation = {};
  // Fields that an older version did not have get a substitute: no orientation before version 2,
  // the current colour setup before version 4, and fixed values for the last two in anything but
  // the newest version. A version 3 record thus has its stored orientation but the context's
  // colours.
  if (version >= 2) {
    previewOrientation.Set(block[kFlipAt] != 0, block[kMirrorAt] != 0,
                           GetStored<std::int16_t>(block, kQuarterTurnsAt));
  }
  if (version >= 4) {
    colour = {GetStored<std::int16_t>(block, kInputToInternalAt),
              GetText(block, kScannerProfileAt, kProfileNameBytes),
              GetText(block, kCalibrationAt, kCalibrationBytes)};
  } else {
    colour = context.currentColour;
  }
  optionValue = version == kJobFileVersion ? GetStored<double>(block, kOptionValueAt) : 0.0;
  tdemMode = version == kJobFileVersion ? block[kTdemAt] : 1;
  const std::optional<JobThumbnail> stored = ReadThumbnail(record, layout);
  if (!stored) return ReadEntryResult::Fail;
  thumbnail = *stored;
  return ReadKindBlock(record.subspan(layout.KindBlockAt(), kEntryKindBlockBytes), context);
}

// Returns the record with its size field in front. The buffer starts zeroed, and the text
// terminators, unused bytes and empty thumbnail fields depend on that.
std::vector<std::uint8_t> JobItem::WriteEntry() const {
  const RecordLayout layout = LayoutOf(kJobFileVersion);
  const std::size_t pixelBytes =
      HasThumbnail() ? thumbnail.pixels.size() : static_cast<std::size_t>(kNoThumbnailPadding);
  std::vector<std::uint8_t> bytes(4 + layout.PixelsAt() + pixelBytes, 0);
  const auto whole = std::span(bytes);
  // The stored size does not count its own four bytes.
  PutStored(whole, 0, static_cast<std::int32_t>(bytes.size() - 4));
  const auto record = whole.subspan(4);
  PutStored(record, kKindAt, static_cast<std::int32_t>(Kind()));
  const auto block = record.subspan(kSettingsAt, kEntrySettingsBlockBytes);
  PutStored(block, 0, settings);
  block[kTransparencyAt] = transparency;
  block[kMultiPositionAt] = multiPosition;
  PutStored(block, kPositionNumberAt, positionNumber);
  block[kNegativeAt] = negative;
  block[kRgbModelAt] = rgbColourModel;
  PutStored(block, kInternalToOutputAt, internalToOutputMode);
  block[kAutomaticAt] = automatic;
  PutText(block, kInternalProfileAt, kProfileNameBytes, internalProfile);
  PutText(block, kPrinterProfileAt, kProfileNameBytes, printerProfile);
  PutText(block, kCmykTableAt, kProfileNameBytes, cmykTable);
  PutText(block, kPreviewCopyAt, kPreviewCopyBytes, previewCacheCopy);
  PutText(block, kZoomCopyAt, kZoomCopyBytes, zoomCacheCopy);
  PutStored(block, kRunStateAt, static_cast<std::int32_t>(runState));
  block[kFlipAt] = previewOrientation.flipHorizontal ? 1 : 0;
  block[kMirrorAt] = previewOrientation.flipVertical ? 1 : 0;
  PutStored(block, kQuarterTurnsAt, previewOrientation.quarterTurns);
  PutStored(block, kInputToInternalAt, colour.inputToInternalMode);
  PutText(block, kScannerProfileAt, kProfileNameBytes, colour.scannerProfile);
  PutText(block, kCalibrationAt, kCalibrationBytes, colour.calibrationName);
  PutStored(block, kOptionValueAt, optionValue);
  block[kTdemAt] = tdemMode;
  block[kAutoFrameAt] = automaticFrame;
  WriteKindBlock(record.subspan(layout.KindBlockAt()).first<kEntryKindBlockBytes>());
  // Left and top stay zero, as ReadThumbnail demands. Without a thumbnail the count stays zero
  // too, which is read back as "none".
  if (HasThumbnail()) {
    const std::size_t at = layout.ThumbnailAt();
    PutStored(record, at + 8, thumbnail.width);
    PutStored(record, at + 12, thumbnail.height);
    PutStored(record, at + 16, static_cast<std::int32_t>(thumbnail.pixels.size()));
    std::ranges::copy(thumbnail.pixels,
                      record.begin() + static_cast<std::ptrdiff_t>(layout.PixelsAt()));
  }
  return bytes;
}

// To be asked before WriteEntry, which cuts long texts silently. The profile and calibration
// fields include the terminator, hence "less than"; the cache-copy capacities leave it out, hence
// "at most". A 10 by 5 thumbnail must have exactly 200 bytes.
bool JobItem::FitsRecord() const {
  return internalProfile.size() < kProfileNameBytes && printerProfile.size() < kProfileNameBytes &&
         cmykTable.size() < kProfileNameBytes && colour.scannerProfile.size() < kProfileNameBytes &&
         colour.calibrationName.size() < kCalibrationBytes &&
         previewCacheCopy.size() <= kPreviewCopyCapacity &&
         zoomCacheCopy.size() <= kZoomCopyCapacity && IsCacheCopyName(previewCacheCopy) &&
         IsCacheCopyName(zoomCacheCopy) &&
         (thumbnail.Empty() ||
          thumbnail.pixels.size() ==
              static_cast<std::size_t>(thumbnail.width) * 4 * thumbnail.height);
}

// The base class leaves the kind block zeroed and, below, accepts any content when reading.
void JobItem::WriteKindBlock(std::span<std::uint8_t, kEntryKindBlockBytes>) const {}

ReadEntryResult JobItem::ReadKindBlock(std::span<const std::uint8_t>, const EntryReadContext&) {
  return ReadEntryResult::Ok;
}

bool ImageFileJobItem::FitsRecord() const {
  return JobItem::FitsRecord() && imagePath.size() < kImagePathBytes;
}

bool ImageFileJobItem::PathEquals(const std::string& path) const {
  return EqualsIgnoringCase(imagePath, path);
}

// The fields after the path have no fixed offset; they follow its terminator directly. For a path
// of 20 characters the terminator is at 20, the length byte at 21 and the develop settings at 22,
// with the flag right behind them.
void ImageFileJobItem::WriteKindBlock(std::span<std::uint8_t, kEntryKindBlockBytes> block) const {
  const std::size_t length = std::min(imagePath.size(), kImagePathBytes - 1);
  std::memcpy(block.data(), imagePath.data(), length);
  std::size_t at = length + 1;
  block[at++] = kDevelopRecordLength;
  PutStored(std::span<std::uint8_t>(block), at, develop);
  block[at + sizeof develop] = rawDevelopFlag;
}

ReadEntryResult ImageFileJobItem::ReadKindBlock(std::span<const std::uint8_t> block,
                                                const EntryReadContext& context) {
  const auto pathField = block.first(kImagePathBytes);
  const auto end = std::ranges::find(pathField, std::uint8_t{0});
  // A path without a terminator in its field leaves no way to find what follows it.
  if (end == pathField.end()) return ReadEntryResult::Fail;
  imagePath.assign(pathField.begin(), end);
  std::size_t at = imagePath.size() + 1;
  const std::uint8_t length = block[at++];
  // The defaults stay when the stored length is not that of the present structure. The length is
  // still used to step over the unknown settings to the flag.
  develop = context.defaultDevelop;
  if (length == kDevelopRecordLength) develop = GetStored<RawDevelopSettings>(block, at);
  if (at + length < block.size()) rawDevelopFlag = block[at + length];
  // Without a resolver the path is taken as stored, and whether the file exists is not checked.
  if (context.resolver == nullptr) return ReadEntryResult::Ok;
  return context.resolver->Resolve(imagePath);
}

void SourceJobItem::WriteKindBlock(std::span<std::uint8_t, kEntryKindBlockBytes> block) const {
  PutStored(std::span<std::uint8_t>(block), 0, sourceSelector);
}

ReadEntryResult SourceJobItem::ReadKindBlock(std::span<const std::uint8_t> block,
                                             const EntryReadContext&) {
  sourceSelector = GetStored<std::int32_t>(block, 0);
  return ReadEntryResult::Ok;
}

// Reads only the kind, and gives null for a record too short to hold one or for an unknown kind.
// The object is still blank; ReadEntry has to fill it from the same record.
std::unique_ptr<JobItem> MakeJobItemForRecord(std::span<const std::uint8_t> record) {
  if (record.size() < sizeof(std::int32_t)) return nullptr;
  switch (static_cast<JobEntryKind>(GetStored<std::int32_t>(record, kKindAt))) {
    case JobEntryKind::CurrentFrame:
      return std::make_unique<JobItem>();
    case JobEntryKind::ImageFile:
      return std::make_unique<ImageFileJobItem>();
    case JobEntryKind::BrowserImage:
      return std::make_unique<BrowserImageJobItem>();
    case JobEntryKind::Source:
      return std::make_unique<SourceJobItem>();
    case JobEntryKind::PlainSource:
      return std::make_unique<PlainSourceJobItem>();
  }
  return nullptr;
}

// Refuses separators, the drive colon, wildcards and control characters, as well as the two dot
// names: "a.tif" passes, "b\a.tif" and ".." do not. An empty name fails here, so IsCacheCopyName
// allows it separately.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::ranges::none_of(
      name, [](unsigned char c) { return c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr; });
}

}  // namespace vq
