// The light table's own drags: the ids of the dragged items and the drag itself.
#include <span>

#include "core/win32_handles.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_shell.h"

namespace vq {

namespace {

// Folders, albums and items move where they are dropped into the light table; what other
// sources drag is only copied.
DWORD AllowedEffects(int sourceKind) {
  return sourceKind >= 2 && sourceKind <= 5 ? DROPEFFECT_COPY | DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

}  // namespace

std::uint64_t LightTableSession::DraggedItemId(ThumbnailItem* item) {
  if (!draggedItems.Active()) draggedItems.Begin();
  return draggedItems.Add(item);
}

void LightTableSession::ForgetDraggedItem(const ThumbnailItem* item) { draggedItems.Forget(item); }

int LightTableSession::DragRecord(int sourceKind, std::vector<std::uint8_t> record,
                                  GdiObject<HBITMAP> image, POINT hotSpot, POINT screenPoint) {
  return RunDrag(sourceKind, record, std::move(image), hotSpot, screenPoint);
}

int LightTableSession::DragItems(int sourceKind, HGLOBAL record, HBITMAP image, POINT hotSpot,
                                 POINT screenPoint) {
  GdiObject<HBITMAP> picture(image);
  std::vector<std::uint8_t> bytes;
  if (record != nullptr) {
    if (const UniqueGlobalLock locked = LockGlobal(record)) {
      const auto* data = static_cast<const std::uint8_t*>(locked.Get().bytes);
      bytes.assign(data, data + GlobalSize(record));
    }
  }
  return RunDrag(sourceKind, bytes, std::move(picture), hotSpot, screenPoint);
}

// The workers hold still while the drag runs; the item ids of the drag resolve only until
// it ends.
int LightTableSession::RunDrag(int sourceKind, std::span<const std::uint8_t> record,
                               GdiObject<HBITMAP> image, POINT hotSpot, POINT screenPoint) {
  const LightTableShell& shell = LightTableShellOf();
  if (record.empty() || !shell.dragRecord || !DragDetect(window, screenPoint)) {
    draggedItems.End();
    return -1;
  }
  workers_.SuspendWorkers();
  dragKind = sourceKind;
  (void)shell.dragRecord(record, AllowedEffects(sourceKind), image.Release(), hotSpot);
  dragKind = 1;
  draggedItems.End();
  workers_.ResumeWorkers();
  return 0;
}

}  // namespace vq
