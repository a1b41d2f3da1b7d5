#include "host/frame_transfer.h"

#include <ole2.h>

#include "core/win32_handles.h"
#include "host/data_objects.h"
#include "host/drop_source.h"

namespace vq {

std::optional<DWORD> DragFrame(const FrameSettings& frame, bool copyAllowed) {
  const ComPtr<IDataObject> data(CreateFrameDataObject(frame));
  const ComPtr<IDropSource> source(CreateDropSource());
  if (!data || !source) return std::nullopt;
  const DWORD allowed = DROPEFFECT_MOVE | (copyAllowed ? DROPEFFECT_COPY : 0);
  DWORD effect = DROPEFFECT_NONE;
  if (DoDragDrop(data.Get(), source.Get(), allowed, &effect) != DRAGDROP_S_DROP ||
      effect == DROPEFFECT_NONE) {
    return std::nullopt;
  }
  return effect;
}

bool CopyFrameToClipboard(const FrameSettings& frame) {
  const ComPtr<IDataObject> data(CreateFrameDataObject(frame));
  if (!data || FAILED(OleSetClipboard(data.Get()))) return false;
  // Rendered now, while the frame's image can still be made: later the run may be over.
  return SUCCEEDED(OleFlushClipboard());
}

}  // namespace vq
