/*
 * Keeps the environment test in a static and prints each mark as one flushed line.
 */
#include "core/road_marks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vq {

bool RoadMarksOn() {
  static const bool on = std::getenv("VQ_ROAD_MARKS") != nullptr;
  return on;
}

void WriteRoadMark(std::string_view what) {
  const std::chrono::duration<double, std::milli> now =
      std::chrono::steady_clock::now().time_since_epoch();
  // The text need not end in a NUL; its length bounds the read.
  std::fprintf(stderr, "road-mark %.1f %.*s\n", now.count(), static_cast<int>(what.size()),
               what.data());
  std::fflush(stderr);
}

}  // namespace vq
