// The light table's own drags: the ids of the dragged items and the drag itself.
#include "lighttable/light_table_session.h"

namespace vq {

std::uint64_t LightTableSession::DraggedItemId(ThumbnailItem* item) {
  if (!draggedItems.Active()) draggedItems.Begin();
  return draggedItems.Add(item);
}

void LightTableSession::ForgetDraggedItem(const ThumbnailItem* item) { draggedItems.Forget(item); }

int LightTableSession::DragItems(int, HGLOBAL, HBITMAP, POINT, POINT) {
  draggedItems.End();
  return -1;
}

}  // namespace vq
