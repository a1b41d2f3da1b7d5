#pragma once
// An area of pixels held as y-x bands of rectangles: rows of equal spans share one band, bands
// run top to bottom and never overlap, spans run left to right and never touch. The stored
// regions, the selection tools and the coverage of masks all work on this form.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/short_rect.h"
#include "retouch/polygon.h"

namespace vq {

struct Span {
  std::int32_t left;   // inclusive
  std::int32_t right;  // exclusive
  friend bool operator==(const Span&, const Span&) = default;
};

class Region {
 public:
  Region() = default;
  [[nodiscard]] static Region FromRect(const IntRect& rect);
  // The union of the rectangles, in any order and overlapping; empty ones are skipped.
  [[nodiscard]] static Region FromRects(std::span<const IntRect> rects);
  // Every maximal run of 0xFF bytes of each row (rows `stride` bytes apart).
  [[nodiscard]] static Region FromByteMask(std::span<const std::uint8_t> bytes, std::int32_t width,
                                           std::int32_t height, std::int32_t stride);
  // The pixels whose centres the outline encloses, by the winding rule; empty for fewer than
  // three points.
  [[nodiscard]] static Region FromPolygon(std::span<const IntPoint> points);

  [[nodiscard]] bool IsEmpty() const { return bands_.empty(); }
  [[nodiscard]] IntRect Bounds() const;
  [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const;
  // The rectangles in band order, as a region's data lists them.
  [[nodiscard]] std::vector<IntRect> Rects() const;
  [[nodiscard]] std::size_t RectCount() const;
  // The spans of row y (empty outside).
  [[nodiscard]] std::span<const Span> RowSpans(std::int32_t y) const;

  [[nodiscard]] Region United(const Region& other) const;
  [[nodiscard]] Region Intersected(const Region& other) const;
  [[nodiscard]] Region Subtracted(const Region& other) const;
  void Offset(std::int32_t dx, std::int32_t dy);
  // Every edge coordinate c becomes round(c x scale + offset) (single-precision factors,
  // halves away from zero); rows or columns that shrink to nothing drop out.
  void Scale(float scaleX, float scaleY, float offsetX, float offsetY);
  // The region with each of its rectangles replaced by `map` of it; `map` must take
  // rectangles to rectangles (a mirror or a quarter turn).
  [[nodiscard]] Region MappedRects(const std::function<IntRect(const IntRect&)>& map) const;

  friend bool operator==(const Region&, const Region&) = default;

 private:
  struct Band {
    std::int32_t top;
    std::int32_t bottom;
    std::vector<Span> spans;
    friend bool operator==(const Band&, const Band&) = default;
  };
  enum class Op : std::uint8_t { Union, Intersect, Subtract };
  [[nodiscard]] Region Combined(const Region& other, Op op) const;
  [[nodiscard]] const Band* BandAt(std::int32_t y) const;
  // Adds a band below the last one, joining it when the rows meet and the spans agree.
  void AppendBand(std::int32_t top, std::int32_t bottom, std::vector<Span> spans);

  std::vector<Band> bands_;
};

// Maps the region from one rectangle into another: moved by -from's origin, scaled by the
// ratio of the extents, moved to `to`'s origin. Nothing changes when `from` is empty.
void MapRegionBetweenRects(Region* region, const IntRect& from, const IntRect& to);
// The rectangle (left, top, right - 1, bottom - 1) minus the region: what a drawn area leaves
// of its reference rectangle (the last row and column stay out, as stored regions expect).
[[nodiscard]] Region ComplementInRect(const Region& region, const IntRect& rect);

}  // namespace vq
