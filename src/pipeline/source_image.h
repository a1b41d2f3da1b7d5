#pragma once
// The current image file as the source device: opening it through the reader factory, the
// image information and device description the rest of the program consults, and the line
// reader that a processing run reads it with. Opening keeps no reader; each run opens its
// own.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "formats/infrared_plane.h"
#include "formats/scanner_note.h"
#include "formats/image_info.h"
#include "formats/image_reader.h"
#include "formats/reader_status.h"
#include "ui/frame_settings.h"
#include "pipeline/output_size.h"
#include "pipeline/resolution_steps.h"
#include "pipeline/sample_correction.h"
#include "pipeline/source_line_reading.h"
#include "prefs/application_defaults.h"
#include "raw/raw_develop_state.h"

namespace vq {

// What the windows, tools and runs ask of the device, with the values of an image file.
struct SourceDeviceInfo {
  bool lineArtSource = false;
  std::int16_t maxGreyBits = 8;
  std::int16_t maxColourBits = 24;
  bool negativesSupported = true;
  bool negativeConversionAvailable = true;
  bool descreenTypesOffered = true;
  std::int32_t minScalePercent = 10;
  std::int32_t maxScalePercent = 1000;
  std::int32_t scaleStepPercent = 0;
  bool scaleInPercent = true;
  bool autoSharpenAvailable = false;
  std::int16_t autoSharpenLevel = 0;  // which sharpening filter types are offered
  bool highResPrescanOffered = false;
  std::int16_t largestPrescanFactor = 1;  // of the high-resolution prescan
  bool onePassPerColour = false;          // the device scans red, green and blue in turn
  bool highBitDepthAvailable = false;
  bool sixteenBitProcessing = false;  // the processing run's chain works on 16-bit samples
  bool sixteenBitPreview = false;
  // What the device can read again: exposures to merge, and the passes of each
  // multi-sampling setting (0 first). An image file offers neither.
  bool exposuresOffered = false;
  std::array<std::int32_t, 8> samplingPasses{};
  // The defaults several options take from the device: an image file offers no fast modes,
  // no lamp and no autofocus, and keeps the full level range.
  DeviceOptionDefaults optionDefaults;
};

// Width and height in pixels at the largest resolution step.
struct DeviceArea {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The originals and scan areas the device offers. An image file is one reflective original
// the size of the image: no transparency, no film holder, no document feeder.
struct ScanAreaCapabilities {
  bool reflectiveOffered = true;
  bool transparencyOffered = false;
  std::int16_t holderKind = 0;  // 0 none, 1 a holder with frames
  std::int16_t holderFrames = 0;
  bool holderFramesTransparent = false;
  bool feederHasPaper = false;
  bool perFramePreview = false;
  DeviceArea reflectiveArea;
  DeviceArea transparencyArea;
  DeviceArea holderArea;
  DeviceArea holderOffset;
};

// A hardware value range of the device (focus, exposure); an image file has none, so both
// ranges stay at their reset value.
struct DeviceValueRange {
  std::int32_t minimum = 0;
  std::int32_t maximum = 32767;
  std::int32_t spare = 0;
};
inline constexpr int kDeviceValueRanges = 2;

// What a whole-image pass replaced the source with changed in the settings; the release of
// the source puts it back. Filled by the pass, empty otherwise.
struct ReplacedSourceBackup {
  std::optional<FrameSettings> selectedFrame;
  std::optional<FrameSettings> listHead;
  std::uint8_t gammaForHdrOutput = 0;
  std::uint8_t negativeOriginal = 0;
  std::int16_t inputColourMode = 0;
  std::uint8_t originalTypeFlag = 0;
  std::int32_t stateValue = 0;
};

// Where the release of a replaced source writes the saved values back; null fields are skipped.
struct ReplacedSourceTargets {
  FrameSettings* selectedFrame = nullptr;
  FrameSettings* listHead = nullptr;
  std::uint8_t* gammaForHdrOutput = nullptr;
  std::uint8_t* negativeOriginal = nullptr;
  std::int16_t* inputColourMode = nullptr;
  std::uint8_t* originalTypeFlag = nullptr;
  std::int32_t* stateValue = nullptr;
};

// An image reader seen as the line source of a processing run. Grey from colour is mixed
// here with the grey conversion; a line the reader cannot deliver in full is a failure.
class ImageReaderLines final : public SourceLineReader {
 public:
  ImageReaderLines(std::unique_ptr<ImageReader> reader, int planes,
                   const GreyConversionSettings& grey);
  ~ImageReaderLines() override;

  bool ReadLine(std::int32_t line, std::int32_t firstColumn, int plane,
                std::span<std::uint8_t> samples) override;
  bool ReadLine(std::int32_t line, std::int32_t firstColumn, int plane,
                std::span<std::uint16_t> samples) override;
  void DeliverGreyFromRgb(bool on) override { greyFromRgb_ = on && planes_ == 3; }
  [[nodiscard]] const ReaderToneTable* ToneTable(int channel) const override;
  [[nodiscard]] bool SetToneTable(int channel, std::optional<ReaderToneTable> table) override;
  void EndLineReading() override;
  // Whole strips and tiles are read here and their rows decoded among the workers.
  [[nodiscard]] bool ReadLines(std::int32_t line, std::int32_t count, std::int32_t firstColumn,
                               std::span<const int> planes, std::size_t width, bool deep,
                               std::span<std::uint8_t> lines, RowWorkers* workers) override;

 private:
  template <typename T>
  bool Read(std::int32_t line, std::int32_t firstColumn, int plane, std::span<T> samples);
  template <typename T>
  bool ReadPlane(std::int32_t line, std::int32_t firstColumn, int plane, std::span<T> samples);

  std::unique_ptr<ImageReader> reader_;
  int planes_;
  GreyConversionSettings grey_;
  bool greyFromRgb_ = false;
  mutable std::optional<ReaderToneTable> shown_[kMaxPlanes];
  std::vector<std::uint16_t> mix_;
};

// What a preview run asks of the reader: the run's crop on the whole image and its output
// size. When the lines come reduced, `crop` becomes the crop on the reduced image.
struct PreviewReduction {
  SourceCrop crop;
  std::int32_t outputWidth = 0;
  std::int32_t outputHeight = 0;
};

class SourceImageState {
 public:
  // Makes the file the current source. On failure the previous source stays as it was
  // (only the high-bit-depth flag is cleared) and the reader's code is returned.
  [[nodiscard]] Status OpenSourceImageFile(const std::filesystem::path& path);

  [[nodiscard]] bool HasSource() const { return !sourcePath_.empty(); }
  [[nodiscard]] const std::filesystem::path& SourcePath() const { return sourcePath_; }
  [[nodiscard]] const ImageInfo& Info() const { return imageInfo_; }
  // The EXIF orientation of the file (1 to 8, 1 upright), 0 when it has none.
  [[nodiscard]] int ExifOrientation() const { return exifOrientation_; }
  [[nodiscard]] bool IsHighBitDepth() const { return isHighBitDepth_; }
  [[nodiscard]] bool IsCameraRaw() const { return isCameraRaw_; }
  [[nodiscard]] bool RawProfileMatched() const { return rawProfileMatched_; }
  // The camera-raw reader's summary of the current file (kind None for other files).
  [[nodiscard]] const RawDevelopState& RawState() const { return rawDevelopState_; }
  // The ICC profile the file embeds; empty when it has none.
  [[nodiscard]] const std::vector<std::uint8_t>& EmbeddedProfile() const {
    return embeddedProfile_;
  }
  // The scanner that made the file, as its scanner note names it; codes 0 for other files.
  [[nodiscard]] const ScannerNote& Scanner() const { return scanner_; }
  // The infrared plane the file carries behind its picture; none for most files.
  [[nodiscard]] const std::optional<InfraredPlane>& InfraredPlaneOfSource() const {
    return infraredPlane_;
  }
  // The infrared copy of a scan stands in for the scan: it takes the scan's resolution, so
  // that a frame's area covers the same pixels of both.
  void TakeResolutionOf(const ImageInfo& scan);
  [[nodiscard]] const ResolutionSteps& Steps() const { return steps_; }
  [[nodiscard]] const SourceDeviceInfo& DeviceInfo() const { return device_; }
  // A device that offers more than an image file (a high-resolution prescan, say) describes
  // itself here after the open; the next open describes the file again.
  void OverrideDeviceInfo(const SourceDeviceInfo& device) { device_ = device; }
  [[nodiscard]] PointD ScanExtent() const { return scanExtent_; }
  [[nodiscard]] const ScanAreaCapabilities& Capabilities() const { return capabilities_; }

  // The device set-up of the current file, as an open leaves it: the resolution steps, the
  // scan areas of an image file (the result is always 1), and the device description. A
  // switch of the source or of the original type runs them again.
  void InitSourceDevice();
  std::int32_t SetFileDeviceCapabilities();
  void InitSourceDeviceInfo();

  // A device entry was made current: both value ranges back to (0, 32767, 0).
  void ResetDeviceValueRanges();
  [[nodiscard]] const DeviceValueRange& ValueRange(int index) const {
    return valueRanges_.at(static_cast<std::size_t>(index));
  }
  // `value` as a fraction of the first range's span; 0 for an empty span.
  [[nodiscard]] double DeviceRangeFraction(std::int32_t value) const;

  // The document feeder of a scanning device: an image file has none. Ejecting and loading
  // succeed without doing anything; asking for paper finds none.
  [[nodiscard]] bool AdfEjectSheet() const { return true; }
  [[nodiscard]] bool AdfLoadSheet(bool /*load*/) const { return true; }
  [[nodiscard]] bool AdfHasPaper(int /*position*/);

  // A whole-image pass that made a file of its own the source leaves what it changed here.
  void MarkSourceReplaced(ReplacedSourceBackup backup) { replaced_ = backup; }
  [[nodiscard]] bool SourceReplaced() const { return replaced_.has_value(); }
  // The end of the final image: the saved values of a replacing pass go back into `targets`
  // and the mark is cleared. Opening keeps no reader, so there is none to close here.
  void ReleaseSourceImage(const ReplacedSourceTargets& targets);
  // The device values the output-size computations read; valid while the state lives.
  [[nodiscard]] ScanDevice ScanDeviceValues() const;
  // The gamma recorded with the source; camera raw data without one is linear.
  [[nodiscard]] bool GetSourceGamma(double* gamma) const;

  // The image resource with the id (0: the whole resource block) of the current file, read
  // afresh with its name; nullopt when the file has none or cannot be read.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> GetImageResource(
      std::uint16_t id, std::string* name = nullptr) const;
  // The path resource with the id moved onto `crop` (source pixels) and clamped to it;
  // nullopt when none of its knots lies inside the crop.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> GetCroppedPathResource(
      std::uint16_t id, const SourceCrop& crop, std::string* name = nullptr) const;

  // A fresh reader on the current source for one processing run; null when it cannot be
  // opened or read. For a preview, a reader that decodes the image reduced at little cost
  // does so when a reduction still covers the preview's output.
  [[nodiscard]] std::unique_ptr<ImageReaderLines> OpenLineReader(
      const GreyConversionSettings& grey, PreviewReduction* preview = nullptr) const;

 private:
  // A reader of its own on the current file, its information read into `info`.
  [[nodiscard]] std::unique_ptr<ImageReader> OpenResourceReader(ImageInfo* info) const;

  std::filesystem::path sourcePath_;
  ImageInfo imageInfo_;
  int exifOrientation_ = 0;
  bool isCameraRaw_ = false;
  bool rawProfileMatched_ = false;
  RawDevelopState rawDevelopState_{};
  std::vector<std::uint8_t> embeddedProfile_;
  ScannerNote scanner_;
  std::optional<InfraredPlane> infraredPlane_;
  bool isHighBitDepth_ = false;
  ResolutionSteps steps_;
  SourceDeviceInfo device_;
  PointD scanExtent_{0.0, 0.0};
  ScanAreaCapabilities capabilities_;
  std::array<DeviceValueRange, kDeviceValueRanges> valueRanges_{};
  std::optional<ReplacedSourceBackup> replaced_;
};

// The header of a one-file PSD image whose raw planes the caller appends: big-endian, no
// colour data, resources or layers, no compression.
void WritePsdHeader(std::vector<std::uint8_t>* out, std::int16_t channels, std::int32_t height,
                    std::int32_t width, std::int16_t depth);

}  // namespace vq

namespace vq {

// The transfer curve a file stores (2^bits entries per curve, one for all planes or one per
// plane) for a channel, resampled to the destination's length and scaled to `maximum`
// values (65,536 keeps it as stored). False when the stored data fits neither form.
[[nodiscard]] bool GetSourceTransferCurve(std::span<const std::uint16_t> stored, int bitsPerSample,
                                          int planes, int channel, std::int32_t maximum,
                                          std::span<std::uint16_t> destination);

}  // namespace vq
