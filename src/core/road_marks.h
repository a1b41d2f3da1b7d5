#pragma once
// Timestamps along the output road, for finding where its time goes: with VQ_ROAD_MARKS set
// in the environment each mark writes "road-mark MS WHAT" (milliseconds of the steady clock,
// which the acquire tool's marks share) to the standard error; without it a mark costs the
// test of a flag read once.
#include <string_view>

namespace vq {

[[nodiscard]] bool RoadMarksOn();
void WriteRoadMark(std::string_view what);

inline void MarkRoad(std::string_view what) {
  if (RoadMarksOn()) WriteRoadMark(what);
}

}  // namespace vq
