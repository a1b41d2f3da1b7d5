#pragma once
// The whole-image filter scan: a frame that asks for a filter needing the whole image at
// once (automatic descreening, pixel cloning, adaptive contrast, dust and red-eye removal)
// is rendered into a temporary image first, the filters correct that file, and the final
// image is then read back from it.
#include <filesystem>
#include <memory>
#include <optional>

#include "core/status.h"
#include "dust/descratch_curves.h"
#include "dust/infrared_registration.h"
#include "dust/temp_image.h"
#include "formats/image_file_writing.h"
#include "host/resource_ids.h"
#include "ui/frame_settings.h"

namespace vq {

// Writes the current frame through the chain into `path`, with the output location pointed
// there for the time.
[[nodiscard]] Status WriteCurrentFrameTo(const std::filesystem::path& path, WriterType type,
                                         int progressTextId = IDS_WHOLE_IMAGE_PROCESSING);

// Whether the frame needs the scan.
[[nodiscard]] bool NeedsWholeImageScan(const FrameSettings& frame);

// Makes the corrected temporary image of the frame (the current source's), open for
// reading, into `temp`; leaves it empty when the frame needs no scan. The settings and the
// output location are as before whatever happens; on failure nothing is left behind. A
// failure the user has been told of answers kShownFailure; a stop, Cancelled.
[[nodiscard]] Status ScanWithDescratch(const FrameSettings& frame,
                                       std::optional<TempImageInfo>* temp);

// The dust dialog's preview scan: the frame rendered as the dialog shows it (8 bits, without
// its dust removal, descreening and tone corrections, which the dialog's previews apply)
// into the cache file `cache`, and, in the infrared modes when the infrared method may run,
// the source's infrared channel into `infraredCache`. The settings and the output location
// are as before whatever happens; a cache file that failed is not left (the picture's stays
// when only its channel failed).
[[nodiscard]] Status BuildDustPreviewFiles(
    const FrameSettings& frame, const std::filesystem::path& cache,
    const std::optional<std::filesystem::path>& infraredCache = std::nullopt);

// The tone tables through which the infrared-guided removal compares the frame's picture
// with its infrared channel; null when they cannot be had.
[[nodiscard]] std::unique_ptr<DescratchCurveTables> FrameDescratchCurves(
    const FrameSettings& frame);
// Where the infrared channel of the current source is searched for its offset.
[[nodiscard]] InfraredSearchWindow FrameInfraredSearchWindow(const FrameSettings& frame);

// The cloning tool's work file: the frame's picture whole, at the source's own resolution,
// 8-bit RGB in the frame's corrections, upright and without the whole-image filters, written
// as the cache file `file` (its head carries the picture's size in inches and the camera-raw
// development). The settings and the output location are as before whatever happens.
[[nodiscard]] Status BuildCloneWorkFile(const FrameSettings& frame,
                                        const std::filesystem::path& file);

inline constexpr Status kShownFailure{StatusCode::Failed, 0};

}  // namespace vq
