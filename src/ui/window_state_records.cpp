#include "ui/window_state_records.h"

#include <algorithm>
#include <cstdlib>

namespace vq {

DialogPositionTable BuiltInDialogPositions(bool companionBound) {
  DialogPositionTable table{};
  for (PositionSlot& s : table.slots) s = {10, 10};
  const auto at = [&table](PositionSlotId id) -> PositionSlot& {
    return table.slots[static_cast<std::size_t>(id)];
  };
  at(PositionSlotId::MainWindow) = {282, 10};
  at(PositionSlotId::GuideFirst) = {520, 10};
  at(PositionSlotId::ScanControl) = {10, 10};
  at(PositionSlotId::Densitometer) = {282, 200};
  at(PositionSlotId::Negative) = {282, 215};
  at(PositionSlotId::PictureSettings) =
      companionBound ? PositionSlot{10, 561} : PositionSlot{10, 529};
  at(PositionSlotId::PrintSecond) = {371, 10};
  return table;
}

PositionSlot ClampPositionSlot(PositionSlot slot, const WorkArea& area) {
  if (slot.x < area.left) slot.x = area.left + 10;
  if (slot.y < area.top) slot.y = area.top + 10;
  if (slot.x >= area.right) slot.x = 10;
  if (slot.y >= area.bottom) slot.y = 10;
  return slot;
}

PositionSlot KeepWindowOnArea(PositionSlot topLeft, std::int32_t width, std::int32_t height,
                              const WorkArea& area) {
  topLeft.x = std::max(area.left, std::min(topLeft.x, area.right - width));
  topLeft.y = std::max(area.top, std::min(topLeft.y, area.bottom - height));
  return topLeft;
}

namespace {

std::int32_t SituationBase(const OriginalSituation& s) {
  if (s.holdersInUse) return (s.holderFrame >= 1 && s.holderFrame <= 9) ? s.holderFrame + 1 : 1;
  return s.transparency ? 51 : 50;
}

}  // namespace

std::int32_t DialogSizeRecordId(const OriginalSituation& s, bool zoomed) {
  return SituationBase(s) + (s.quarterTurn ? 100 : 0) + (s.wideSource ? 1000 : 0) +
         (zoomed ? 4000 : 0);
}

std::int32_t ZoomInfoRecordId(bool quarterTurn) { return quarterTurn ? 129 : 128; }

std::int32_t PreviewBoxRecordId(const OriginalSituation& s) {
  std::int32_t id;
  if (s.holdersInUse)
    id = s.holderFrame >= 1 ? 130 + s.holderFrame : 130;
  else
    id = s.transparency ? 129 : 128;
  return id + (s.negative ? 50 : 0);
}

bool StoredSizeFitsSource(std::int32_t storedWidth, std::int32_t storedHeight, double sourceWidth,
                          double sourceHeight, bool quarterTurn) {
  const double r = quarterTurn ? sourceWidth / sourceHeight : sourceHeight / sourceWidth;
  if (!(r > 0.0)) return false;
  const double expected = storedHeight / r;
  if (!(expected < 2147483647.0 && expected > -2147483647.0)) return false;
  return std::abs(static_cast<std::int32_t>(expected) - storedWidth) <= 2;
}

float RelativeZoomSize(std::int32_t width, std::int32_t height, const ZoomInfoRecord& stored) {
  if (stored.previewHeight < stored.previewWidth)
    return stored.previewWidth != 0
               ? static_cast<float>(width) / static_cast<float>(stored.previewWidth)
               : 1.0f;
  return stored.previewHeight != 0
             ? static_cast<float>(height) / static_cast<float>(stored.previewHeight)
             : 1.0f;
}

}  // namespace vq
