/*
 * Edits one frame border at a time on a group of items. Each setter changes the working copy
 * `current_` and writes it to every item through StoreFrame, while LoadFrame fills it from the
 * items when the shown border changes. The items are not owned and must outlive the edit.
 */
#include "print/items/image_frame_edit.h"

#include <algorithm>

namespace vq {

namespace {

bool SameFrame(const ImageFrame& a, const ImageFrame& b) {
  return a.on == b.on && a.size == b.size && a.distance == b.distance && a.red == b.red &&
         a.green == b.green && a.blue == b.blue;
}

}  // namespace

void ImageFrameEdit::AddItem(PlacedImageState* item) {
  if (item == nullptr || std::find(items_.begin(), items_.end(), item) != items_.end()) return;
  items_.push_back(item);
  // Saved before the loop below overwrites the borders; `saved_` runs parallel to `items_`, which
  // Restore relies on.
  saved_.emplace_back(std::begin(item->frames), std::end(item->frames));
  for (int i = 0; i < kImageFramesPerItem; ++i) {
    // Loading yields the common border or the default, and storing it makes the items agree on
    // this border.
    LoadFrame(i);
    StoreFrame(i);
  }
  index_ = 0;
  LoadFrame(0);
}

void ImageFrameEdit::LoadFrame(int index) {
  current_ = DefaultImageFrame();
  if (items_.empty() || index < 0 || index >= kImageFramesPerItem) return;
  const ImageFrame& first = items_.front()->frames[index];
  const bool shared = std::all_of(items_.begin(), items_.end(), [&](const PlacedImageState* item) {
    return SameFrame(item->frames[index], first);
  });
  if (shared) current_ = first;
}

void ImageFrameEdit::StoreFrame(int index) {
  if (index < 0 || index >= kImageFramesPerItem) return;
  for (PlacedImageState* item : items_) item->frames[index] = current_;
}

void ImageFrameEdit::Step(int delta) {
  index_ = std::clamp(index_ + delta, 0, kImageFramesPerItem - 1);
  LoadFrame(index_);
}

void ImageFrameEdit::SetEnabled(bool on) {
  current_.on = on ? 1 : 0;
  StoreFrame(index_);
}

void ImageFrameEdit::SetTypedWidth(long long tenths) {
  // 99 is kept, while 100, 5000 and -1 all become 100.
  current_.size =
      tenths >= 0 && tenths < kMaxFrameWidth ? static_cast<std::uint32_t>(tenths) : kMaxFrameWidth;
  StoreFrame(index_);
}

void ImageFrameEdit::SetDistance(int tenths) {
  current_.distance = tenths;
  StoreFrame(index_);
}

void ImageFrameEdit::SetColour(int red, int green, int blue) {
  // Puts the 8-bit value into the high byte: 255 becomes 65280, and a shift right by 8 gives 255
  // back.
  const auto wide = [](int c) { return static_cast<std::uint16_t>(std::clamp(c, 0, 255) * 256); };
  current_.red = wide(red);
  current_.green = wide(green);
  current_.blue = wide(blue);
  StoreFrame(index_);
}

// The items stay in the edit and the shown index is kept; only the working copy is reloaded.
void ImageFrameEdit::Restore() {
  for (std::size_t i = 0; i < items_.size(); ++i)
    std::copy(saved_[i].begin(), saved_[i].end(), std::begin(items_[i]->frames));
  LoadFrame(index_);
}

}  // namespace vq
