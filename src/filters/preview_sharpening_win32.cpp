/*
 * Runs FilterPreviewArea on a preview area and turns std::bad_alloc into an error log entry and
 * false, so that exception does not reach the caller.
 */
#include <new>

#include "core/error_log.h"
#include "filters/preview_sharpening.h"

namespace vq {

bool PrevUSM(const DibView& source, const DibView& target, const FrameSettings& frame,
             int filterArgument, const DibRect* rect) {
  try {
    return FilterPreviewArea(source, target, frame, filterArgument, rect);
  } catch (const std::bad_alloc&) {
    WriteErrorLog(ErrorLogInstance(), "SharpDescreen PrevUSM failed");
    return false;
  }
}

}  // namespace vq
