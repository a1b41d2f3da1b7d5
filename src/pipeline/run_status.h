#pragma once
// Why a processing run cannot start or cannot complete its image, each with the message the
// user sees after the start failure. The line reading, the run, the final image and the
// prescan report these, so that one failure reads the same whichever of them met it.
#include <initializer_list>

#include "core/status.h"
#include "formats/resource_ids.h"
#include "pipeline/resource_ids.h"

namespace vq::run_status {

inline constexpr Status kToneTablesFailed{StatusCode::OutOfMemory, IDS_RUN_TONE_TABLES_FAILED};
inline constexpr Status kOutOfMemory{StatusCode::OutOfMemory, IDS_RUN_NO_MEMORY};
// Nothing to process: no options, no reader, an empty crop or output, a bad depth or band.
inline constexpr Status kBadFrame{StatusCode::BadData, IDS_RUN_BAD_FRAME};
// The source file is there but cannot be opened.
inline constexpr Status kSourceNotOpened{StatusCode::AccessDenied, IDS_RUN_SOURCE_NOT_OPENED};
// The source file no longer exists.
inline constexpr Status kSourceGone{StatusCode::NotFound, IDS_RUN_SOURCE_GONE};
// A source line could not be read: the image is incomplete.
inline constexpr Status kReadFailed{StatusCode::ReadFailed, IDS_GENERAL_DATA_ERROR};
// The caller's band buffer cannot hold the band asked for.
inline constexpr Status kBufferTooSmall{StatusCode::TooLarge};
// The input colour transform failed on the run's lines.
inline constexpr Status kColourTransformFailed{StatusCode::Failed};
// The output colours need a profile, separation profile or table that is not loaded.
inline constexpr Status kOutputColoursUnavailable{StatusCode::Unsupported,
                                                  IDS_OUTPUT_MODEL_UNAVAILABLE};

// The messages above that tell why a run could not start, which follow the start failure's
// text; the data error, a reader's own text too, is not among them.
[[nodiscard]] constexpr bool FollowsStartFailure(MessageId id) {
  for (const Status status :
       {kToneTablesFailed, kOutOfMemory, kBadFrame, kSourceNotOpened, kSourceGone}) {
    if (status.Message() == id) return true;
  }
  return false;
}

}  // namespace vq::run_status
