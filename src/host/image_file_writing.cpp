// Writing the current frame to a file through the same band path that feeds the host, and
// the save-to-file run over the stored frames.
#include "formats/image_file_writing.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "formats/output_format.h"
#include "formats/output_naming.h"
#include "formats/output_options.h"
#include "formats/raw_image_writer.h"
#include "host/colour_engines.h"
#include "host/final_image.h"
#include "host/frame_chain_rows.h"
#include "host/output_location.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/whole_image_scan.h"
#include "jobs/iptc/iptc_storage.h"
#include "host/resource_ids.h"
#include "pipeline/current_source.h"
#include "pipeline/final_image_rows.h"
#include "pipeline/final_image_run.h"
#include "pipeline/frame_list.h"
#include "pipeline/output_size.h"
#include "pipeline/sample_tile_rotator.h"
#include "pipeline/scaled_bands.h"
#include "pipeline/processing_run_bands.h"
#include "pipeline/temp_image_bands.h"
#include "pipeline/source_metadata.h"
#include "raw/develop_session.h"
#include "tone/film_curves.h"
#include "ui/alerts.h"
#include "ui/progress_window.h"
#include "ui/small_records.h"

namespace vq {
namespace {

// Moves the caller's progress window, when one is open, with the image's place in its batch
// as the counter, and asks its Cancel.
FinalImageRows::Progress ProgressOf(std::int32_t sequenceNumber, std::int32_t imageCount) {
  constexpr std::int32_t kNoCounter = 0;
  constexpr std::int32_t kAnySteps = 0;
  const bool counted = imageCount > 1;
  return [=](std::int64_t done, std::int64_t total) {
    if (ProgressLevel() == 0) return false;
    // The window counts in 32 bits; a turned image's area may pass that.
    const std::int64_t scale = total > INT32_MAX ? total / INT32_MAX + 1 : 1;
    return UpdateProgress(static_cast<std::int32_t>(done / scale),
                          static_cast<std::int32_t>(total / scale),
                          counted ? sequenceNumber : kNoCounter, counted ? imageCount : kNoCounter,
                          kAnySteps, false) ||
           ProgressCancelled();
  };
}

// The frame's own IPTC datasets, kept in the device store under the frame's record id; empty
// when it has none or when they would not fit one JPEG segment.
std::vector<std::uint8_t> FrameIptc(const FrameSettings& frame, ResourceFile deviceStore) {
  constexpr std::size_t kLargestIptc = 65'535;
  std::vector<std::uint8_t> iptc = ReadIptcFromStore(deviceStore, frame.iptcRecordId);
  if (iptc.size() > kLargestIptc) iptc.clear();
  return iptc;
}

// `displayPixels` bounds the display image of a cache file.
Status WriteRows(WriterType type, const std::filesystem::path& target, OutputImage& image,
                 FinalImageRows& rows, const FrameSettings& frame, std::int32_t displayPixels) {
  const PluginStateBlock& state = PluginState();
  switch (type) {
    case WriterType::Tiff:
      return MakeTiffWriter()->Write(target, image, rows);
    case WriterType::Jpeg:
      return MakeJpegWriter(ToWriteOptions(LoadJpegOptions(state.preferencesStore)))
          ->Write(target, image, rows);
    case WriterType::EpsOrDcs:
      if (OutputFormatOfCode(state.settings.options.SaveFile_FileFormat) == OutputFormat::Dcs) {
        const DcsOptions dcs = LoadDcsOptions(state.preferencesStore);
        return (dcs.multipleFiles != 0 ? MakeDcsPlateFilesWriter() : MakeDcsWriter())
            ->Write(target, image, rows);
      }
      return MakeEpsWriter()->Write(target, image, rows);
    case WriterType::PlainRows:
      return WritePlainRowsFile(target, image, rows);
    case WriterType::RawCache: {
      // The development the picture was made with: the file stands for it only while unchanged.
      RawFileHeader header = RawFileHeaderOf(frame);
      GetRawDevelopHeaderValues(header.cameraRaw);
      return WriteRawCacheFileWithDisplay(target, image, rows, header,
                                          static_cast<std::uint64_t>(std::max(displayPixels, 0)));
    }
  }
  return kLayoutUnwritable;
}

// The file from the rows of the final image: metadata, profile and resolution of the frame.
Status WriteFinalRows(WriterType type, const FrameSettings& frame, const BandFormat& format,
                      OutputColourModel model, FinalImageRows& rows, bool* cancelled,
                      std::int32_t displayPixels) {
  PluginStateBlock& state = PluginState();
  const std::optional<std::string> location = ReadOutputLocation(state.preferencesStore);
  if (!location) return kWriteFailed;
  SourceImageState& source = CurrentSourceImage();
  const bool transparency = state.transparencyMode != 0;
  if (rows.Width() == 0 || rows.Height() == 0) return kLayoutUnwritable;
  OutputImage image;
  image.width = rows.Width();
  image.height = rows.Height();
  image.colour = format.planes == 1                ? OutputColour::Grey
                 : format.planes == 4              ? OutputColour::Cmyk
                 : model == OutputColourModel::Lab ? OutputColour::Lab
                                                   : OutputColour::Rgb;
  image.bitsPerSample = format.depth;
  // A frame always has its output resolution; a record without one is written at the usual print
  // one.
  constexpr double kPrintResolution = 300.0;
  image.xResolution = image.yResolution =
      frame.outputResolution > 0 ? frame.outputResolution : kPrintResolution;
  const bool carriesMetadata =
      type == WriterType::Tiff || type == WriterType::Jpeg || type == WriterType::EpsOrDcs;
  SourceMetadata metadata;
  ExifMetadata exif;
  if (carriesMetadata) {
    metadata = ReadSourceMetadata(source.SourcePath());
    if (state.settings.options.CMS_Embed_Profile != 0 && image.bitsPerSample > 1) {
      image.icc = OutputProfileBytes(frame, state.settings.options, source, transparency);
    }
    if (metadata.exif) {
      exif = OutputExifOf(*metadata.exif, image.width, image.height);
      image.exif = &exif;
    }
    // The frame's own IPTC data, when it has its own, stands for the file's.
    std::vector<std::uint8_t> own = FrameIptc(frame, state.deviceStore);
    image.iptc = own.empty() ? std::move(metadata.iptc) : std::move(own);
  }
  const Status code =
      WriteRows(type, std::filesystem::path(*location), image, rows, frame, displayPixels);
  if (code.Code() == StatusCode::Cancelled && cancelled != nullptr) *cancelled = true;
  return code;
}

bool IsIntermediate(WriterType type) {
  return type == WriterType::PlainRows || type == WriterType::RawCache;
}

// The final image read back from the whole-image scan's temporary image.
Status WriteFromTempImage(WriterType type, const FrameSettings& frame, TempImageInfo temp,
                          std::int32_t sequenceNumber, std::int32_t imageCount, bool* cancelled) {
  const OptionsRecord& options = PluginState().settings.options;
  const OutputColourModel model = OutputModelOf(options);
  const int depth = temp.bits;
  const std::int32_t width = temp.width;
  TempImageBands bands(std::move(temp));
  bands.SetSharpening(FrameBandSharpening(frame, depth, width));
  const int planes = model == OutputColourModel::Cmyk ? 4 : 3;
  if (bands.Prepare(options, planes) != OutputConversionError::None) return kLayoutUnwritable;
  const BandFormat format = bands.Format();
  FinalImageRows rows(bands, format, BandOrientation{}, WriterRowLayout::Interleaved,
                      ProgressOf(sequenceNumber, imageCount));
  return WriteFinalRows(type, frame, format, model, rows, cancelled, 0);
}

Status WriteCurrentFrame(WriterType type, std::int32_t sequenceNumber, std::int32_t imageCount,
                         bool* cancelled, std::int32_t displayPixels) {
  PluginStateBlock& state = PluginState();
  SourceImageState& source = CurrentSourceImage();
  if (!ReadOutputLocation(state.preferencesStore)) return kWriteFailed;
  // A failed opening leaves no source; that, not the disk, is what the user must hear.
  if (!source.HasSource()) return kNoSourceImage;
  FrameSettings frame = state.settings.currentSettings;
  (void)ComputeScanResolution(&frame, source.ScanDeviceValues());
  if (!IsIntermediate(type)) {
    std::optional<TempImageInfo> temp;
    if (const Status scanned = ScanWithDescratch(frame, &temp); !scanned) {
      if (scanned.Code() == StatusCode::Cancelled && cancelled != nullptr) *cancelled = true;
      return scanned;
    }
    if (temp) {
      return WriteFromTempImage(type, frame, std::move(*temp), sequenceNumber, imageCount,
                                cancelled);
    }
  }

  const WriterRowLayout layout =
      type == WriterType::PlainRows ? WriterRowLayout::RunPlanes : WriterRowLayout::Interleaved;
  Status failure;
  const std::unique_ptr<FrameChainRows> chain =
      FrameChainRows::Open(frame, state.settings.options, IsIntermediate(type), layout,
                           ProgressOf(sequenceNumber, imageCount), &failure);
  if (chain == nullptr) return failure;
  return WriteFinalRows(type, frame, chain->Format(), chain->Model(), chain->Rows(), cancelled,
                        displayPixels);
}

}  // namespace

Status WriteImageFile(WriterType type, std::int32_t sequenceNumber, std::int32_t imageCount,
                      bool* cancelled, std::int32_t sizeHint, std::int32_t displaySizeHint,
                      bool cacheMode) {
  // The whole-image hint sizes buffers that this writing does not need; the display hint is
  // the cache file's display image; the cache flag is the dust pass's.
  (void)sizeHint;
  (void)cacheMode;
  if (cancelled != nullptr) *cancelled = false;
  try {
    return WriteCurrentFrame(type, sequenceNumber, imageCount, cancelled, displaySizeHint);
  } catch (const std::bad_alloc&) {
    return kWriteFailed;  // the aside file has gone with its owner
  }
}

}  // namespace vq
