/*
 * Edits a frame's correction layers in a local array, while the current layer's values sit in the
 * frame's working fields. GetLayer copies a record into those fields and PutLayer copies them
 * back, so steps that switch layers must store the old one before loading another. The frame's
 * saved list changes only through StoreLayers, which Commit calls after saving the current layer.
 */
#include "colorcorrect/colour_layer_tabs.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vq {
namespace {

bool AllZero(std::span<const std::int16_t> values) {
  return std::all_of(values.begin(), values.end(), [](std::int16_t v) { return v == 0; });
}

// Right and bottom edges are exclusive: a box ending at 10 and one starting at 10 do not overlap.
bool Intersect(const ShortRect& a, const ShortRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

CorrectionLayerList StoredLayers(const FrameSettings& frame) {
  static_assert(sizeof(CorrectionLayerList) == sizeof frame.correctionLayers);
  CorrectionLayerList list;
  std::memcpy(&list, frame.correctionLayers, sizeof list);
  return list;
}

void StoreLayerList(const CorrectionLayerList& list, FrameSettings* frame) {
  std::memcpy(frame->correctionLayers, &list, sizeof list);
}

// Looks only at the matrix of the layer's own kind; values left in the other matrix do not count.
bool IsLayerEmpty(const CorrectionLayer& layer) {
  return layer.IsSixSector() ? AllZero(layer.sixSectorMatrix) : AllZero(layer.twelveSectorMatrix);
}

// The working fields are not loaded here; that takes a later GetLayer or ActivateLayer. A stored
// count of 0 with current 3 becomes one new layer, current 1.
ColourPage::ColourPage(FrameSettings* frame) : frame_(frame) {
  const CorrectionLayerList list = StoredLayers(*frame_);
  count_ = std::clamp<int>(list.count, 1, kMaxCorrectionLayers);
  current_ = std::clamp<int>(list.current, 1, count_);
  if (list.count < 1) {
    records_[0] = MakeNewLayer();
  } else {
    std::copy(std::begin(list.layers), std::end(list.layers), records_.begin());
    // The names are later read as C strings, so each must end inside its buffer.
    for (CorrectionLayer& layer : records_) layer.maskName[kLayerMaskNameBytes - 1] = '\0';
  }
  TakeSnapshot();
}

// `switching_` pairs the two tab calls: once a layer is activated, further activations are ignored
// until DeactivateLayer has stored it.
void ColourPage::ActivateLayer(int n) {
  if (switching_ || !InRange(n)) return;
  current_ = n;
  GetLayer(n);
  switching_ = true;
}

void ColourPage::DeactivateLayer(int n) {
  if (!switching_ || !InRange(n)) return;
  current_ = n;
  PutLayer(n);
  switching_ = false;
}

void ColourPage::GetLayer(int n) {
  if (!InRange(n)) return;
  const CorrectionLayer& layer = records_[Slot(n)];
  frame_->selectiveCorrectionKind = layer.IsSixSector() ? SelectiveCorrection::SixColourMatrix
                                                        : SelectiveCorrection::TwelveSectorTable;
  static_assert(sizeof frame_->sixColourMatrix == sizeof layer.sixSectorMatrix);
  static_assert(sizeof frame_->twelveSectorTable == sizeof layer.twelveSectorMatrix);
  // Both matrices are copied whatever the kind, so values of the kind not in use survive a change
  // of tab.
  std::memcpy(frame_->sixColourMatrix, layer.sixSectorMatrix, sizeof layer.sixSectorMatrix);
  std::memcpy(frame_->twelveSectorTable, layer.twelveSectorMatrix, sizeof layer.twelveSectorMatrix);
  // The frame's name field is shorter than the layer's: cut to fit, always terminated.
  CopyMaskName(frame_->maskName, layer.maskName);
}

void ColourPage::PutLayer(int n) {
  if (!InRange(n)) return;
  CorrectionLayer& layer = records_[Slot(n)];
  // Starts from a blank record, so any field not set below goes back to its default.
  layer = CorrectionLayer{};
  layer.active = 1;
  layer.kind = static_cast<std::int32_t>(frame_->selectiveCorrectionKind ==
                                                 SelectiveCorrection::SixColourMatrix
                                             ? LayerKind::SixSector
                                             : LayerKind::TwelveSector);
  std::memcpy(layer.sixSectorMatrix, frame_->sixColourMatrix, sizeof layer.sixSectorMatrix);
  std::memcpy(layer.twelveSectorMatrix, frame_->twelveSectorTable, sizeof layer.twelveSectorMatrix);
  CopyMaskName(layer.maskName, frame_->maskName);
}

void ColourPage::Commit() {
  PutLayer(current_);
  StoreLayers();
}

void ColourPage::StoreLayers() {
  // Starting from the frame's own list keeps its entries beyond `count_`. Edits still in the
  // working fields are not included; Commit stores those first.
  CorrectionLayerList list = StoredLayers(*frame_);
  list.count = static_cast<std::int16_t>(count_);
  list.current = static_cast<std::int16_t>(current_);
  std::copy_n(records_.begin(), count_, std::begin(list.layers));
  StoreLayerList(list, frame_);
}

bool ColourPage::AddLayer() {
  if (count_ >= kMaxCorrectionLayers) return false;
  // Must come before GetLayer, which overwrites the working fields with the new layer.
  PutLayer(current_);
  ++count_;
  records_[Slot(count_)] = MakeNewLayer();
  current_ = count_;
  GetLayer(current_);
  // With the flag cleared, a DeactivateLayer for the old tab is ignored and cannot write the new
  // layer's values into the old record.
  switching_ = false;
  return true;
}

bool ColourPage::DeleteLayer() {
  if (count_ < 2) return false;
  // Closes the gap: deleting layer 2 of 4 moves 3 and 4 down and leaves the former 3 current.
  // Deleting layer 4 moves nothing, and the clamp makes 3 current. The deleted layer's working
  // values are not stored first, as GetLayer replaces them.
  std::move(records_.begin() + current_, records_.begin() + count_,
            records_.begin() + (current_ - 1));
  --count_;
  current_ = std::clamp(current_, 1, count_);
  GetLayer(current_);
  switching_ = false;
  return true;
}

bool ColourPage::DeleteOtherLayers() {
  if (count_ < 2) return false;
  // Saves the edits first, since the record copied to the first slot would otherwise be out of
  // date.
  PutLayer(current_);
  records_[0] = records_[Slot(current_)];
  count_ = 1;
  current_ = 1;
  GetLayer(1);
  switching_ = false;
  return true;
}

LayerMove ColourPage::MoveLayerBack(const MaskBounds& bounds) {
  if (current_ <= 1) return LayerMove::Refused;
  // The values shown belong to the layer being moved: they go with it.
  const int from = current_;
  PutLayer(from);
  std::swap(records_[Slot(from - 1)], records_[Slot(from)]);
  // The current number follows the moved layer, so the working fields still match it and need no
  // reload.
  current_ = from - 1;
  switching_ = false;
  return LayersInteract(current_, current_ + 1, bounds) ? LayerMove::MovedOverlapping
                                                        : LayerMove::Moved;
}

LayerMove ColourPage::MoveLayerForward(const MaskBounds& bounds) {
  if (current_ >= count_) return LayerMove::Refused;
  const int from = current_;
  PutLayer(from);
  std::swap(records_[Slot(from)], records_[Slot(from + 1)]);
  current_ = from + 1;
  switching_ = false;
  // Tested after the swap, on the moved layer and the one it passed.
  return LayersInteract(current_ - 1, current_, bounds) ? LayerMove::MovedOverlapping
                                                        : LayerMove::Moved;
}

void ColourPage::ClearCurrentLayer() {
  records_[Slot(current_)] = MakeNewLayer();
  // Reloads the working fields too; otherwise the next PutLayer would bring the cleared values
  // back.
  GetLayer(current_);
}

void ColourPage::TakeSnapshot() {
  snapshot_ = records_;
  snapshotCount_ = count_;
  snapshotCurrent_ = current_;
}

// Restores only the records and numbers. The frame keeps its working fields and saved list until
// GetLayer and StoreLayers run; a Commit before GetLayer would write the abandoned values into the
// restored layer.
void ColourPage::RestoreSnapshot() {
  records_ = snapshot_;
  count_ = snapshotCount_;
  current_ = snapshotCurrent_;
}

bool ColourPage::IsLayerEmpty(int n) const {
  return !InRange(n) || vq::IsLayerEmpty(records_[Slot(n)]);
}

bool ColourPage::LayersInteract(int a, int b, const MaskBounds& bounds) const {
  if (IsLayerEmpty(a) || IsLayerEmpty(b)) return false;
  const char* maskA = records_[Slot(a)].maskName;
  const char* maskB = records_[Slot(b)].maskName;
  // A layer without a mask, or a caller without a bounds function, counts as overlapping, so the
  // answer errs towards reporting an effect.
  if (maskA[0] == '\0' || maskB[0] == '\0' || !bounds) return true;
  const std::optional<ShortRect> boxA = bounds(maskA);
  const std::optional<ShortRect> boxB = bounds(maskB);
  // A mask that does not exist corrects the whole frame.
  if (!boxA || !boxB) return true;
  return Intersect(*boxA, *boxB);
}

// With three layers and the first current, add, remove and forward are enabled and back is not.
LayerButtonStates ColourPage::Buttons() const {
  return {count_<kMaxCorrectionLayers, count_> 1, count_ > 1 && current_ > 1,
          count_ > 1 && current_ < count_};
}

}  // namespace vq
