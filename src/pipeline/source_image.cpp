/*
 * Describes an image file in the terms of a scanning device and hands out its lines. Opening a
 * file reads its information, profile, metadata and camera state, then derives the resolution
 * steps, the scan areas and the device description, in that order because the later ones use the
 * steps. Only the path and the derived values are kept, so each line run and each resource lookup
 * opens the file again. The line source wraps such a reader and delivers single planes or whole
 * blocks of rows. Two free functions at the end write a PSD header and resample a stored transfer
 * curve.
 */
#include "pipeline/source_image.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/row_ranges.h"
#include "formats/image_reader_factory.h"
#include "pipeline/cropped_path.h"
#include "pipeline/sharpen_tables.h"
#include "raw/camera_raw_reader.h"
#include "raw/develop_session.h"

namespace vq {
namespace {

constexpr int kCameraRawGreyBits = 16;

// Appends the low `bytes` bytes of v, highest first: 0x0102 with 2 bytes gives 01 02. Anything
// above them is dropped.
void PutBig(std::vector<std::uint8_t>* out, std::uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}

// The reader's information with resolutions the steps can use.
ImageInfo UsableInfo(ImageInfo info) {
  info.xResolution = UsableResolution(info.xResolution);
  info.yResolution = UsableResolution(info.yResolution);
  return info;
}

SourceDeviceInfo FileDeviceInfo(const ImageInfo& info, const ResolutionSteps& steps,
                                bool highBitDepth) {
  SourceDeviceInfo d;
  d.lineArtSource = info.bitsPerSample == 1;
  // Only a depth of exactly 16 counts as deep here. The high-bit-depth flags below come from the
  // caller instead, so the two can differ.
  const bool deep = info.bitsPerSample == kCameraRawGreyBits;
  d.maxGreyBits = deep ? 16 : 8;
  d.maxColourBits = deep ? 48 : 24;
  const std::int32_t m = std::max(info.xResolution, info.yResolution);
  // The limit shrinks as the top step rises above the file's resolution: 300 with a top step of
  // 600 gives 1000 * 300 / 600 = 500 percent. Without any step it stays at 1000.
  d.maxScalePercent = steps.maxResolution > 0 ? 1000 * m / steps.maxResolution : 1000;
  // Image files name no scanner, so the tables of the image-file device apply: the previous
  // image's scanner never carries over.
  const std::optional<std::int16_t> sharpen = AutoSharpenLevel(SharpenSource{});
  // The empty source has kind 0, which is in no group, so type 10 is found among the defaults and
  // the level is 3.
  d.autoSharpenAvailable = sharpen.has_value();
  d.autoSharpenLevel = sharpen.value_or(0);
  d.highBitDepthAvailable = highBitDepth;
  d.sixteenBitProcessing = highBitDepth;
  d.sixteenBitPreview = highBitDepth;
  return d;
}

}  // namespace

ImageReaderLines::ImageReaderLines(std::unique_ptr<ImageReader> reader, int planes,
                                   const GreyConversionSettings& grey)
    : reader_(std::move(reader)), planes_(planes), grey_(grey) {}

// Closes the lines while reader_ still exists; members are destroyed only after this body.
ImageReaderLines::~ImageReaderLines() { EndLineReading(); }

// Lines count from 1 and columns from 0. The sample depth follows T and is set before each read,
// because 8-bit and 16-bit calls share one reader. A count that differs from the request fails the
// line.
template <typename T>
bool ImageReaderLines::ReadPlane(std::int32_t line, std::int32_t firstColumn, int plane,
                                 std::span<T> samples) {
  if (line < 1 || firstColumn < 0) {
    return false;
  }
  reader_->SetDeliveredBits(sizeof(T) == 2 ? 16 : 8);
  auto count = static_cast<std::uint32_t>(samples.size());
  const Status code =
      reader_->ReadLine(static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(firstColumn),
                        plane, samples.data(), count);
  return code.IsOk() && count == samples.size();
}

// When grey is mixed, `plane` is ignored: planes 0, 1 and 2 are read one behind another into a
// buffer of 3 * n samples, so pixel i has its parts at i, n + i and 2 * n + i. `samples` is
// written only after all three reads succeeded.
template <typename T>
bool ImageReaderLines::Read(std::int32_t line, std::int32_t firstColumn, int plane,
                            std::span<T> samples) {
  if (!greyFromRgb_) {
    return ReadPlane(line, firstColumn, plane, samples);
  }
  const std::size_t n = samples.size();
  std::vector<T> planes(3 * n);
  for (int p = 0; p < 3; ++p) {
    if (!ReadPlane(line, firstColumn, p, std::span<T>(planes.data() + p * n, n))) {
      return false;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (sizeof(T) == 2) {
      samples[i] = GreyFromRgb16(planes[i], planes[n + i], planes[2 * n + i], grey_, nullptr);
    } else {
      samples[i] = GreyFromRgb8(planes[i], planes[n + i], planes[2 * n + i], grey_, nullptr);
    }
  }
  return true;
}

bool ImageReaderLines::ReadLine(std::int32_t line, std::int32_t firstColumn, int plane,
                                std::span<std::uint8_t> samples) {
  return Read(line, firstColumn, plane, samples);
}

bool ImageReaderLines::ReadLine(std::int32_t line, std::int32_t firstColumn, int plane,
                                std::span<std::uint16_t> samples) {
  return Read(line, firstColumn, plane, samples);
}

// Each line of the output holds the requested planes one after another, in the order of `planes`.
// Three planes of 100 deep samples make 600 bytes, so line k starts at byte 600 * k.
bool ImageReaderLines::ReadLines(std::int32_t line, std::int32_t count, std::int32_t firstColumn,
                                 std::span<const int> planes, std::size_t width, bool deep,
                                 std::span<std::uint8_t> lines, RowWorkers* workers) {
  const std::size_t sampleBytes = deep ? 2 : 1;
  const std::size_t lineBytes = planes.size() * width * sampleBytes;
  // The block path writes through raw pointers and casts to unsigned, so the line, the column and
  // the buffer size are checked first. Mixed grey is left to the base class because the block path
  // delivers planes as they are.
  const bool shared = workers != nullptr && !greyFromRgb_ && line >= 1 && count > 1 &&
                      firstColumn >= 0 &&
                      lines.size() >= lineBytes * static_cast<std::size_t>(count);
  // Set once before the rows are shared out, since it changes the one reader that all the workers
  // use.
  reader_->SetDeliveredBits(deep ? 16 : 8);
  // The reader counts rows from 0, hence line - 1. When it cannot load the block, the base class
  // reads the lines instead.
  if (!shared ||
      !reader_->LoadRows(static_cast<std::uint32_t>(line - 1), static_cast<std::uint32_t>(count))) {
    return SourceLineReader::ReadLines(line, count, firstColumn, planes, width, deep, lines,
                                       workers);
  }
  ImageInfo info;
  if (!reader_->ReadInfo(info).IsOk()) return false;
  constexpr std::int32_t kMinimumRows = 4;
  return ForEachRowRange(workers, count, kMinimumRows, [&](std::int32_t first, std::int32_t n) {
    // Each range has its own buffer for one row of all planes, so workers share no scratch memory.
    std::vector<std::uint16_t> planar(std::size_t{info.width} * info.planes);
    for (std::int32_t k = first; k < first + n; ++k) {
      if (!reader_->DecodeLoaded(static_cast<std::uint32_t>(line - 1 + k), planar).IsOk())
        return false;
      std::uint8_t* out = lines.data() + static_cast<std::size_t>(k) * lineBytes;
      for (const int plane : planes) {
        if (!reader_->DeliverPlane(planar, plane, static_cast<std::uint32_t>(firstColumn),
                                   static_cast<std::uint32_t>(width), out))
          return false;
        out += width * sampleBytes;
      }
    }
    return true;
  });
}

// The result points into shown_, not into the reader's table. The next call for the same channel
// overwrites it, and it ends with this object.
const ReaderToneTable* ImageReaderLines::ToneTable(int channel) const {
  if (channel < 0 || channel >= kMaxPlanes) {
    return nullptr;
  }
  const ToneTablePtr table = reader_->GetToneTable(channel);
  if (!table) {
    return nullptr;
  }
  shown_[channel] = ReaderToneTable{table->valueBits, table->entries};
  return &*shown_[channel];
}

// An empty optional is passed on as a null table. Otherwise the entries are moved, not copied,
// into a table shared with the reader.
bool ImageReaderLines::SetToneTable(int channel, std::optional<ReaderToneTable> table) {
  if (!table) {
    return reader_->SetToneTable(channel, nullptr);
  }
  auto shared = std::make_shared<vq::ToneTable>();
  shared->valueBits = table->bits;
  shared->entries = std::move(table->entries);
  return reader_->SetToneTable(channel, std::move(shared));
}

void ImageReaderLines::EndLineReading() {
  if (reader_) {
    reader_->CloseLines();
  }
}

Status SourceImageState::OpenSourceImageFile(const std::filesystem::path& path) {
  Result<std::unique_ptr<ImageReader>> opened = OpenImageFile(path);
  if (!opened) {
    isHighBitDepth_ = false;
    return opened.GetStatus();
  }
  ImageReader& reader = **opened;
  if (!reader.IsOpen()) {
    isHighBitDepth_ = false;
    return kGeneralDataError;
  }
  ImageInfo info;
  if (const Status code = reader.ReadInfo(info); !code.IsOk()) {
    isHighBitDepth_ = false;
    return code;
  }
  // Everything that can fail the open has run by now, on locals only. Members of the previous
  // source may be overwritten from here on; a new check that returns an error belongs above this
  // line.
  sourcePath_ = path;
  imageInfo_ = UsableInfo(info);
  const std::span<const std::uint8_t> profile = reader.IccProfile();
  embeddedProfile_.assign(profile.begin(), profile.end());
  const std::optional<double> orientation =
      reader.Exif().Number(ExifDirectory::Main, kOrientationTag);
  // A missing tag and a value outside 1 to 8 both become 0.
  exifOrientation_ = orientation && *orientation >= 1 && *orientation <= 8 ? int(*orientation) : 0;
  scanner_ = ReadScannerNote(reader.Exif());
  std::error_code sizeError;
  const std::uintmax_t fileSize = std::filesystem::file_size(path, sizeError);
  // The error-code form of file_size does not throw. An unknown size means no infrared plane, not
  // a failed open.
  infraredPlane_ = sizeError ? std::nullopt : ReadInfraredPlane(reader.Exif(), fileSize);
  // Every open starts from the new file alone: nothing of the camera or scanner of an earlier
  // source carries over. Without a development engine no camera profile matches.
  isCameraRaw_ = reader.IsCameraRaw();
  rawProfileMatched_ = false;
  rawDevelopState_ = RawDevelopState{};
  if (const auto* raw = dynamic_cast<const CameraRawReader*>(&reader)) {
    // The engine needs the file's own colour description to answer for its camera.
    rawDevelopState_ = raw->DevelopState();
    SetRawDevelopState(rawDevelopState_, raw->Description().colour);
    rawProfileMatched_ = SelectCameraProfile(rawDevelopState_.make, rawDevelopState_.model);
  }
  // Camera raw counts as high bit depth whatever the reader says of its samples. This must be set
  // before InitSourceDeviceInfo, which copies it into the description.
  isHighBitDepth_ = isCameraRaw_ || reader.HasMoreThan8Bits();
  InitSourceDevice();
  (void)SetFileDeviceCapabilities();
  InitSourceDeviceInfo();
  return Status::Ok();
}

void SourceImageState::InitSourceDevice() {
  steps_ = BuildResolutionSteps(imageInfo_.xResolution, imageInfo_.yResolution, imageInfo_.width,
                                imageInfo_.height);
  scanExtent_ = ComputeScanExtent(steps_);
}

// Only the resolutions change; width and height remain this file's own. They are taken over as
// they are, so `scan` should already hold usable values, as Info() does. The steps and all that
// derives from them are then rebuilt.
void SourceImageState::TakeResolutionOf(const ImageInfo& scan) {
  imageInfo_.xResolution = scan.xResolution;
  imageInfo_.yResolution = scan.yResolution;
  InitSourceDevice();
  (void)SetFileDeviceCapabilities();
  InitSourceDeviceInfo();
}

// Starts from fresh defaults so that nothing of an earlier device remains. All three areas get the
// full size of the top step, although the defaults offer only the reflective one. Needs steps_ to
// be current.
std::int32_t SourceImageState::SetFileDeviceCapabilities() {
  const DeviceArea whole{steps_.fullWidth, steps_.fullHeight};
  capabilities_ = ScanAreaCapabilities{};
  capabilities_.reflectiveArea = whole;
  capabilities_.transparencyArea = whole;
  capabilities_.holderArea = whole;
  return 1;
}

// Replaces the whole description, including one set by OverrideDeviceInfo, so an override has to
// be given again after this runs.
void SourceImageState::InitSourceDeviceInfo() {
  device_ = FileDeviceInfo(imageInfo_, steps_, isHighBitDepth_);
}

void SourceImageState::ResetDeviceValueRanges() { valueRanges_.fill(DeviceValueRange{}); }

double SourceImageState::DeviceRangeFraction(std::int32_t value) const {
  const DeviceValueRange& range = valueRanges_[0];
  // Subtracting as doubles keeps extreme limits from overflowing 32 bits. With the reset range,
  // 32767 gives 1.0.
  const double span = static_cast<double>(range.maximum) - static_cast<double>(range.minimum);
  return span != 0.0 ? value / span : 0.0;
}

bool SourceImageState::AdfHasPaper(int /*position*/) {
  capabilities_.feederHasPaper = false;
  return false;
}

// Does nothing unless a replacement is marked, so a second call is harmless. The two frame
// settings are written back only if they were saved; the plain values go to every target that is
// given.
void SourceImageState::ReleaseSourceImage(const ReplacedSourceTargets& targets) {
  if (!replaced_) return;
  const ReplacedSourceBackup& saved = *replaced_;
  if (targets.selectedFrame != nullptr && saved.selectedFrame)
    *targets.selectedFrame = *saved.selectedFrame;
  if (targets.listHead != nullptr && saved.listHead) *targets.listHead = *saved.listHead;
  if (targets.gammaForHdrOutput != nullptr) *targets.gammaForHdrOutput = saved.gammaForHdrOutput;
  if (targets.negativeOriginal != nullptr) *targets.negativeOriginal = saved.negativeOriginal;
  if (targets.inputColourMode != nullptr) *targets.inputColourMode = saved.inputColourMode;
  if (targets.originalTypeFlag != nullptr) *targets.originalTypeFlag = saved.originalTypeFlag;
  if (targets.stateValue != nullptr) *targets.stateValue = saved.stateValue;
  // Must come last: `saved` refers into replaced_.
  replaced_.reset();
}

ScanDevice SourceImageState::ScanDeviceValues() const {
  ScanDevice d;
  // These steps are a view of steps_, so fetch the device values again after InitSourceDevice has
  // run. A negative count gives an empty view.
  d.resolutionSteps =
      std::span(steps_.entries).first(static_cast<std::size_t>(std::max(steps_.count, 0)));
  d.sourceResolution = imageInfo_.xResolution;
  d.minScalePercent = device_.minScalePercent;
  d.maxScalePercent = device_.maxScalePercent;
  d.scaleStepPercent = device_.scaleStepPercent;
  d.scaleInPercent = device_.scaleInPercent;
  d.scanExtent = scanExtent_;
  return d;
}

bool SourceImageState::GetSourceGamma(double* gamma) const {
  double g = imageInfo_.originGamma;
  // Written as a negation so that NaN is treated as no gamma, like zero and negative values. On
  // false the output is left untouched; a null pointer merely asks whether there is a gamma.
  if (!(g > 0.0)) {
    if (!isCameraRaw_) {
      return false;
    }
    g = 1.0;
  }
  if (gamma != nullptr) {
    *gamma = g;
  }
  return true;
}

// Returns null for every failure, whether there is no source, the file does not open or its
// information is unreadable. `info` counts only with a non-null result.
std::unique_ptr<ImageReader> SourceImageState::OpenResourceReader(ImageInfo* info) const {
  if (sourcePath_.empty()) return nullptr;
  std::unique_ptr<ImageReader> reader = OpenImageFile(sourcePath_).ValueOr(nullptr);
  if (!IsReaderOpen(reader.get()) || !reader->ReadInfo(*info).IsOk()) return nullptr;
  return reader;
}

std::optional<std::vector<std::uint8_t>> SourceImageState::GetImageResource(
    std::uint16_t id, std::string* name) const {
  // Cleared before anything can fail, so a caller who reuses the string never sees the name of an
  // earlier resource.
  if (name) name->clear();
  ImageInfo info;
  const std::unique_ptr<ImageReader> reader = OpenResourceReader(&info);
  if (!reader) return std::nullopt;
  return reader->ImageResourceData(id, name);
}

std::optional<std::vector<std::uint8_t>> SourceImageState::GetCroppedPathResource(
    std::uint16_t id, const SourceCrop& crop, std::string* name) const {
  if (name) name->clear();
  ImageInfo info;
  const std::unique_ptr<ImageReader> reader = OpenResourceReader(&info);
  if (!reader) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> path = reader->ImageResourceData(id, name);
  if (!path || !TranslatePathPointsToCrop(*path, info.width, info.height, crop)) {
    // The lookup may already have filled in the name, so it is cleared again when the path is
    // missing or does not survive the crop.
    if (name) name->clear();
    return std::nullopt;
  }
  return path;
}

std::unique_ptr<ImageReaderLines> SourceImageState::OpenLineReader(
    const GreyConversionSettings& grey, PreviewReduction* preview) const {
  if (sourcePath_.empty()) {
    return nullptr;
  }
  std::unique_ptr<ImageReader> reader = OpenImageFile(sourcePath_).ValueOr(nullptr);
  if (!IsReaderOpen(reader.get())) {
    return nullptr;
  }
  ImageInfo info;
  if (!reader->ReadInfo(info).IsOk()) {
    return nullptr;
  }
  if (preview != nullptr) {
    const std::vector<ReducedSize> sizes = reader->ReducedSizes();
    SourceCrop crop;
    // The sizes passed are those of the full image, read before any reduction, because the
    // preview's crop still refers to it.
    const std::optional<std::size_t> index = ChooseReducedSize(
        sizes, preview->crop, static_cast<std::int32_t>(info.width),
        static_cast<std::int32_t>(info.height), preview->outputWidth, preview->outputHeight, &crop);
    // The crop changes only once the reader has really switched to the reduced image. In every
    // other case the lines come at full size and the caller's crop still fits, so callers must use
    // preview->crop as it stands after this call.
    if (index && reader->ReadReduced(*index)) {
      preview->crop = crop;
    }
  }
  if (!reader->StartLineReading().IsOk()) {
    return nullptr;
  }
  // Extra planes are left out: four count as 3, two as 1.
  const int planes = info.planes >= 3 ? 3 : 1;
  return std::make_unique<ImageReaderLines>(std::move(reader), planes, grey);
}

// Appends exactly 40 bytes without clearing `out`: 26 of fixed header, 12 for three empty sections
// and 2 for the compression code.
void WritePsdHeader(std::vector<std::uint8_t>* out, std::int16_t channels, std::int32_t height,
                    std::int32_t width, std::int16_t depth) {
  for (const char c : {'8', 'B', 'P', 'S'}) {
    out->push_back(static_cast<std::uint8_t>(c));
  }
  PutBig(out, 1, 2);              // version
  out->insert(out->end(), 6, 0);  // reserved
  PutBig(out, static_cast<std::uint16_t>(channels), 2);
  PutBig(out, static_cast<std::uint32_t>(height), 4);
  PutBig(out, static_cast<std::uint32_t>(width), 4);
  PutBig(out, static_cast<std::uint16_t>(depth), 2);
  // Mode 1 is greyscale and 3 is RGB. Any other channel count is written as 7, multichannel, so
  // four channels are not declared as CMYK.
  const std::uint32_t mode = channels == 1 ? 1 : (channels == 3 ? 3 : 7);
  PutBig(out, mode, 2);
  PutBig(out, 0, 4);  // colour-mode data
  PutBig(out, 0, 4);  // image resources
  PutBig(out, 0, 4);  // layers and masks
  PutBig(out, 0, 2);  // raw data
}

}  // namespace vq

namespace vq {

bool GetSourceTransferCurve(std::span<const std::uint16_t> stored, int bitsPerSample, int planes,
                            int channel, std::int32_t maximum,
                            std::span<std::uint16_t> destination) {
  // The limit of 16 bits bounds the table at 65536 entries, and a maximum of at least 1 keeps the
  // scale from going negative.
  if (bitsPerSample < 1 || bitsPerSample > 16 || destination.empty() || maximum < 1) {
    return false;
  }
  const std::size_t length = std::size_t{1} << bitsPerSample;
  const std::size_t d = static_cast<std::size_t>(std::max(planes, 1));
  std::span<const std::uint16_t> curve;
  // One curve per plane: 8 bits and 3 planes need 768 entries, and channel 1 takes 256 to 511. A
  // channel out of range is clamped, so 5 reads the last curve.
  if (stored.size() == d * length) {
    curve = stored.subspan(
        static_cast<std::size_t>(std::clamp(channel, 0, static_cast<int>(d) - 1)) * length, length);
  } else if (stored.size() == length) {
    curve = stored;
  } else {
    return false;
  }
  // `maximum` counts values, so the largest result is one less: with 256, a stored 65535 becomes
  // 255.
  const double scale = (maximum - 1) / 65535.0;
  const std::size_t n = destination.size();
  for (std::size_t i = 0; i < n; ++i) {
    double value = 0.0;
    if (n == length) {
      value = curve[i];
    } else {
      // Maps the ends onto each other. With 256 entries and 511 outputs, i = 1 gives p = 0.5,
      // halfway between the first two entries. A single output takes entry 0.
      const double p = n > 1 ? static_cast<double>(i) * (length - 1) / (n - 1) : 0.0;
      const auto k = static_cast<std::size_t>(p);
      const double f = p - k;
      // The last output lands exactly on the last entry, where curve[k + 1] would lie past the
      // end.
      value = f != 0.0 && k + 1 < length ? (1.0 - f) * curve[k] + f * curve[k + 1] : curve[k];
    }
    // Equal lengths at 65536 copy the entries unchanged. Otherwise 0.5 rounds to nearest, and the
    // cap keeps the cast in range when `maximum` exceeds 65536.
    destination[i] = n == length && maximum == 65536
                         ? static_cast<std::uint16_t>(value)
                         : static_cast<std::uint16_t>(std::min(value * scale + 0.5, 65535.0));
  }
  return true;
}

}  // namespace vq
