#pragma once
// The finish and finalize selectors.
#include <cstdint>
#include <vector>

#include "pipeline/final_image_run.h"

namespace vq {

// The band steps of the frame's final image, for the host and for the file writers: the
// output colour model, the input transform of colour frames and the gamma of unprocessed output.
// The profile that describes the frame's output colours (empty when none does): the one
// handed to the host and embedded in files.
[[nodiscard]] std::vector<std::uint8_t> OutputProfileBytes(const FrameSettings& frame,
                                                           const OptionsRecord& options,
                                                           const SourceImageState& source,
                                                           bool transparency);
[[nodiscard]] FinalImageSteps FinalImageStepsFor(const FrameSettings& frame,
                                                 const OptionsRecord& options,
                                                 const SourceImageState& source, bool transparency);

// The gamma of the working space the options choose for the source.
[[nodiscard]] double WorkingGammaOf(const OptionsRecord& options, bool transparency,
                                    const SourceImageState& source);

// Prepares the current frame for the delivery to the host: the multi-frame bookkeeping of
// batch saving, the host's description of the image and the processing run from which the
// continue calls read the bands. True when the run is open; a failure has been shown.
[[nodiscard]] bool PrepareFinalImage();

// The part of PrepareFinalImage that a frame of a multi-frame run repeats: describes the
// current frame to the host and opens its processing run.
[[nodiscard]] bool OpenFinalImageForHost();

// After the whole-image descreening: tells the host of the image of `width` x `height`
// that the temporary file now holds, and keeps that description for the delivery.
void DescribeDescreenedImage(const FrameSettings& frame, std::int32_t width, std::int32_t height);

// Releases the final image's run and the colour state of the output.
void FreeTransforms();

// Releases the processing run, hands the output profile to the host and settles whether
// the host acquires again.
void AcquireFinish();

// Removes the frame-count record of a multi-frame run when the host's acquireAgain is set.
void AcquireFinalize();

}  // namespace vq
