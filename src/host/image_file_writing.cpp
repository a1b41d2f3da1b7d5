// Writing the current frame to a file through the same band path that feeds the host, and
// the save-to-file run over the stored frames.
#include "formats/image_file_writing.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "formats/output_format.h"
#include "formats/output_naming.h"
#include "formats/output_options.h"
#include "formats/raw_image_writer.h"
#include "host/output_location.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "pipeline/current_source.h"
#include "pipeline/final_image_rows.h"
#include "pipeline/final_image_run.h"
#include "pipeline/frame_list.h"
#include "pipeline/output_size.h"
#include "pipeline/source_metadata.h"
#include "ui/alerts.h"
#include "ui/progress_window.h"
#include "ui/small_records.h"

namespace vq {
namespace {

// The progress window's Cancel, when the caller opened one.
bool UserCancelled() {
  if (ProgressLevel() == 0) return false;
  return PollProgressCancel() || ProgressCancelled();
}

RawFileHeader CacheHeaderOf(const FrameSettings& frame) {
  RawFileHeader header;
  header.area[0] = frame.areaLeft;
  header.area[1] = frame.areaTop;
  header.area[2] = frame.areaWidth;
  header.area[3] = frame.areaHeight;
  header.scalePercent[0] = frame.scaleX;
  header.scalePercent[1] = frame.scaleY;
  header.outputResolution = static_cast<std::uint16_t>(frame.screenRuling);
  header.inputResolution = static_cast<std::uint16_t>(frame.outputResolution);
  header.scale = frame.qFactor;
  return header;
}

OutputFormat ChosenFormat(const OptionsRecord& options) {
  const std::int32_t code = options.SaveFile_FileFormat;
  return code >= static_cast<std::int32_t>(OutputFormat::Tiff) && code <= static_cast<std::int32_t>(OutputFormat::Pdf)
             ? static_cast<OutputFormat>(code)
             : OutputFormat::Tiff;
}

WriteCode WriteRows(WriterType type, const std::filesystem::path& target, OutputImage& image, FinalImageRows& rows,
                    const FrameSettings& frame) {
  const PluginStateBlock& state = PluginState();
  switch (type) {
    case WriterType::Tiff:
      return MakeTiffWriter()->Write(target, image, rows);
    case WriterType::Jpeg:
      return MakeJpegWriter(ToWriteOptions(LoadJpegOptions(state.preferencesStore)))->Write(target, image, rows);
    case WriterType::EpsOrDcs: {
      // Separations need CMYK samples, which the run does not make.
      if (ChosenFormat(state.settings.options) == OutputFormat::Dcs) return WriteCode::Unsupported;
      return MakeEpsWriter()->Write(target, image, rows);
    }
    case WriterType::PlainRows:
      return WritePlainRowsFile(target, image, rows);
    case WriterType::RawCache:
      return WriteRawCacheFile(target, image, rows, CacheHeaderOf(frame), {});
  }
  return WriteCode::Unsupported;
}

}  // namespace

WriteCode WriteImageFile(WriterType type, std::int32_t sequenceNumber, std::int32_t imageCount, bool* cancelled,
                         std::int32_t sizeHint, std::int32_t displaySizeHint, bool cacheMode) {
  (void)sequenceNumber;
  (void)imageCount;
  (void)sizeHint;
  (void)displaySizeHint;
  (void)cacheMode;
  if (cancelled != nullptr) *cancelled = false;
  PluginStateBlock& state = PluginState();
  const std::optional<std::string> location = ReadOutputLocation(state.preferencesStore);
  SourceImageState& source = CurrentSourceImage();
  if (!location || !source.HasSource()) return WriteCode::Failed;
  FrameSettings frame = state.settings.currentSettings;
  (void)ComputeScanResolution(&frame, source.ScanDeviceValues());
  // A free rotation angle needs the rotated delivery, which files do not go through.
  if (frame.rotationAngle != 0.0f) return WriteCode::Unsupported;

  FinalImageRun run;
  if (run.Open(source, frame, state.settings.options, state.transparencyMode != 0) != ProcessingRunError::None) {
    return WriteCode::SourceFailed;
  }
  const BandFormat format = run.Format();
  FinalImageRows rows(run.Bands(), format, run.Orientation(),
                      type == WriterType::PlainRows ? WriterRowLayout::RunPlanes : WriterRowLayout::Interleaved,
                      UserCancelled);
  OutputImage image;
  image.width = rows.Width();
  image.height = rows.Height();
  image.colour = format.planes == 1 ? OutputColour::Grey : OutputColour::Rgb;
  image.bitsPerSample = format.depth;
  image.xResolution = image.yResolution = frame.outputResolution > 0 ? frame.outputResolution : 300.0;
  const bool carriesMetadata = type == WriterType::Tiff || type == WriterType::Jpeg || type == WriterType::EpsOrDcs;
  SourceMetadata metadata;
  if (carriesMetadata) {
    metadata = ReadSourceMetadata(source.SourcePath());
    if (state.settings.options.CMS_Embed_Profile != 0) image.icc = std::move(metadata.icc);
    image.exif = metadata.exif.get();
    image.iptc = std::move(metadata.iptc);
  }
  const WriteCode code = WriteRows(type, std::filesystem::path(*location), image, rows, frame);
  if (code == WriteCode::Cancelled && cancelled != nullptr) *cancelled = true;
  return code;
}

}  // namespace vq
