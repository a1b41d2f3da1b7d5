#pragma once
// Small numbered markers over the preview (the fixed measuring points, the mid-tone
// pipettes): each at a position given as fractions of the preview's extent in the image's
// own orientation, drawn so that it stays visible on any image, and erased by invalidating
// the preview beneath. An overlay lives for one drawing.
#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

namespace vq {

// The preview the markers go on; the preview fills it.
class MarkerPreview {
 public:
  virtual ~MarkerPreview() = default;
  [[nodiscard]] virtual HWND Control() const = 0;
  // The client size in the image's own orientation (exchanged with exchanged axes).
  [[nodiscard]] virtual SIZE UnorientedSize() const = 0;
  [[nodiscard]] virtual RECT OrientToDisplay(const RECT& unoriented) const = 0;
  // The shown image's area under the unoriented rectangle, as displayed, into a 32-bit
  // section of the rectangle's size.
  [[nodiscard]] virtual bool RenderArea(const RECT& unoriented, HBITMAP section) const = 0;
};

struct MarkerPosition {
  bool visible = false;
  double x = 0.0;  // fractions: 0 the left or top edge, 1 the right or bottom edge
  double y = 0.0;
};

class MarkerOverlay {
 public:
  explicit MarkerOverlay(std::span<const std::uint16_t> bitmapIds);

  void ClearMarker(int index);
  // The marker's rectangle in the control, displayed or in the image's orientation; false
  // when its bitmap cannot be had.
  bool MarkerRect(const MarkerPreview& preview, int index, bool oriented, HBITMAP bitmap,
                  RECT* out) const;
  void DrawMarker(const MarkerPreview& preview, int index) const;
  // Half the first marker's width, the hit distance of the markers; 1 without a bitmap.
  [[nodiscard]] int MarkerHalfWidth() const;
  // Positions already in fractions of the shown preview; points beyond the list clear
  // their markers. False without markers.
  bool LoadMarkersFromPoints(std::span<const MarkerPosition> points);
  // The first n markers from unoriented preview pixels; false when n exceeds the markers.
  bool SetMarkersFromPixels(const MarkerPreview& preview, std::span<const std::uint8_t> flags,
                            std::span<const POINT> positions, int n);
  // Draws the marker of the index (all visible ones for -1); an invisible marker asked for
  // by its index is erased.
  void DrawMarkers(const MarkerPreview& preview, int index) const;
  [[nodiscard]] const MarkerPosition& Marker(int index) const {
    return markers_.at(static_cast<std::size_t>(index));
  }
  [[nodiscard]] int Count() const { return static_cast<int>(markers_.size()); }

 private:
  std::vector<std::uint16_t> bitmapIds_;
  std::vector<MarkerPosition> markers_;
};

}  // namespace vq
