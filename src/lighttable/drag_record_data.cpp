/*
 * Connects the drag record to OLE and to the running light table: entries are decoded out of a
 * data object's global block, and item ids are looked up in the session's registry.
 */
#include "lighttable/drag_record_data.h"

#include <span>

#include "core/win32_handles.h"
#include "lighttable/light_table_session.h"

namespace vq {

CLIPFORMAT MultiImageFormat() {
  return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(kMultiImageFormatName));
}

std::optional<std::vector<DraggedEntry>> ReadDragRecord(IDataObject* data) {
  if (data == nullptr) return std::nullopt;
  // The index -1 asks for the whole content.
  FORMATETC format{MultiImageFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return std::nullopt;
  std::optional<std::vector<DraggedEntry>> entries;
  if (medium.tymed == TYMED_HGLOBAL) {
    // The lock ends with this block, before the medium is released; the entries hold their own
    // copies by then.
    if (const UniqueGlobalLock locked = LockGlobal(medium.hGlobal)) {
      // The block's own size bounds the record: a count that claims more is refused.
      const std::size_t size = GlobalSize(medium.hGlobal);
      entries = DecodeDragRecord({static_cast<const std::uint8_t*>(locked.Get().bytes), size});
    }
  }
  ReleaseStgMedium(&medium);
  return entries;
}

ThumbnailItem* ResolveDraggedItem(std::uint64_t itemId) {
  const LightTableSession* const session = RunningLightTable();
  return session ? session->draggedItems.Resolve(itemId) : nullptr;
}

}  // namespace vq
