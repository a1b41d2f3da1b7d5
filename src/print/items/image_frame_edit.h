#pragma once
// The frame borders of one or several items edited together: each of the five borders
// shows the items' common border (or the default one where they differ), every change goes
// to all items at once, and the borders each item had at the start can be put back.
#include <vector>

#include "print/items/placed_image_state.h"

namespace vq {

inline constexpr int kMaxFrameWidth = 100;     // tenths of a millimetre
inline constexpr int kFrameDistanceBias = 50;  // the distance track starts at -5 mm

class ImageFrameEdit {
 public:
  // Adds an item (once): its borders are kept for Restore, then every border the items do
  // not share becomes the default border on all of them. Shows border 0 afterwards.
  void AddItem(PlacedImageState* item);
  [[nodiscard]] bool Empty() const { return items_.empty(); }

  // The border shown (0..4) and its values.
  [[nodiscard]] int Index() const { return index_; }
  [[nodiscard]] const ImageFrame& Current() const { return current_; }
  // The previous or next border; nothing past the first or last.
  void Step(int delta);

  // Changes of the shown border, applied to every item at once.
  void SetEnabled(bool on);
  // A typed width: values from 100 up (negative ones too) become 100.
  void SetTypedWidth(long long tenths);
  void SetDistance(int tenths);
  // A colour of 8-bit components, kept as 16-bit ones.
  void SetColour(int red, int green, int blue);

  // Every item gets back the borders it had when added.
  void Restore();
  [[nodiscard]] const std::vector<PlacedImageState*>& Items() const { return items_; }

 private:
  void LoadFrame(int index);
  void StoreFrame(int index);

  std::vector<PlacedImageState*> items_;
  std::vector<std::vector<ImageFrame>> saved_;
  ImageFrame current_ = DefaultImageFrame();
  int index_ = 0;
};

}  // namespace vq
