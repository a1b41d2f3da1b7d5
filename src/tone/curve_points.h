#pragma once
// Grey-balance points of a frame: per tone channel a source and a target level that the
// gradation curves are bent through, piecewise linearly between the points and inside the
// output limits. The record keeps the stored form; a set lives for one curve build or one
// tone tool.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/frame_settings.h"
#include "tone/tone_context.h"

namespace vq {

struct CurvePoint {
  double x = 0.0;  // position picked on the preview
  double y = 0.0;
  double source[kToneChannels] = {};  // fractions 0..1 of 255
  double target[kToneChannels] = {};
};

// A point is valid when any source or target value is above 0; all zero is an empty slot.
[[nodiscard]] bool IsValidCurvePoint(const CurvePoint& point);

struct CurveApplication {
  std::int32_t lo = 0;  // curve body, inclusive
  std::int32_t hi = 0;
  double outputMinimum = 0.0;
  double outputMaximum = 0.0;
  int channel = 0;
  const FrameSettings* frame = nullptr;  // for the film curve; may be null
  const ToneContext* context = nullptr;  // may be null
};

class CurvePointSet {
 public:
  explicit CurvePointSet(int slots);

  [[nodiscard]] int Count() const { return static_cast<int>(points_.size()); }
  // Ranks of the valid points by their source levels; nullopt when two points cross (one
  // higher in one channel, lower in another).
  [[nodiscard]] std::optional<std::vector<int>> Order() const;
  [[nodiscard]] bool SetPoint(const CurvePoint& point, int index);
  [[nodiscard]] int FirstFree() const;
  void ClearAll();
  void ClearAt(int index);
  void Compact();
  [[nodiscard]] bool GetPoint(CurvePoint* out, int index) const;
  // The nearest slot within the limits (strictly), or -1; the first found wins ties.
  [[nodiscard]] int FindNear(double x, double y, double limitX, double limitY) const;
  // Into the first free slot; cleared again and false when the set can no longer be ordered.
  [[nodiscard]] bool AddPoint(const CurvePoint& point);
  // Bends the curve body lo..hi of a table (values 0..range - 1) through the points.
  [[nodiscard]] bool ApplyToCurve(std::span<std::uint8_t> table, std::int32_t range,
                                  const CurveApplication& how) const;
  [[nodiscard]] bool ApplyToCurve(std::span<std::uint16_t> table, std::int32_t range,
                                  const CurveApplication& how) const;

 private:
  template <typename T>
  bool Apply(std::span<T> table, std::int32_t range, const CurveApplication& how) const;

  std::vector<CurvePoint> points_;
};

void LoadCurvePoints(const FrameSettings& frame, CurvePointSet* set);
void StoreCurvePoints(CurvePointSet* set, FrameSettings* frame);
[[nodiscard]] int CountGreyPoints(const FrameSettings& frame);

}  // namespace vq
