#pragma once
// The small picture an entry shows in the job list: its frame's part of the picture, fitted
// into 50 x 50 and turned as the frame is (the base picture, which a job file stores), and
// the same brought to the entry's corrections for showing (never stored).
#include <cstdint>
#include <string>

#include "jobs/job_entry.h"
#include "lighttable/thumbnail_cache.h"
#include "lighttable/thumbnail_orientation.h"
#include "pipeline/frame_display_correction.h"

namespace vq {

// A w x h picture fitted into 50 x 50 with its proportions (sides rounded, at least 1);
// width and height exchanged when the orientation exchanges the axes.
[[nodiscard]] PixelSize FitJobThumbnail(double width, double height, bool exchange);

// The frame's area of a picture of the whole image (`imageSize` pixels at `resolution`
// per inch, drawn smaller into `whole`), fitted and oriented as the frame. The whole
// picture stands in for an area that lies outside the image.
[[nodiscard]] JobThumbnail CutFrameThumbnail(const ThumbnailPixels& whole, PixelSize imageSize,
                                             double resolution, const FrameSettings& frame);

// A negative's picture: each colour channel inverted and stretched over its own range.
void InvertThumbnailStretched(JobThumbnail& thumbnail);

// The base picture through the entry's corrections. 16-bit colour data are shown as they
// are; a picture the corrections cannot handle is shown uncorrected.
[[nodiscard]] JobThumbnail CorrectedJobThumbnail(const JobThumbnail& base,
                                                 const FrameSettings& frame,
                                                 FrameAreaCorrection correction);

// The base picture of an entry with an image file, read from the file; empty when it
// cannot be read. Safe on any thread: it touches nothing but the file.
[[nodiscard]] JobThumbnail ReadFileEntryThumbnail(const std::string& path,
                                                  const FrameSettings& frame, bool negative);

}  // namespace vq
