#pragma once
// A soft-edged selection built from the stored region records of a type, applied to rows of
// pixels in place.
#include <cstdint>
#include <memory>

#include "core/four_cc.h"
#include "retouch/selection_mask.h"

namespace vq {

struct FeatherParameters {
  double strength = 1.0;
  double softness = 0.31;
  double spread = 0.0;
  double keep = 0.0;
  double gamma = 1.8;
};

// Its coverage rows come from the row ring of the selection mask it is.
class FeatheredSelectionMask : public SelectionMask {
 public:
  ~FeatheredSelectionMask() override = default;
  // Rows of the image: bytes from one row to the next, pixels per row, bytes per pixel.
  virtual void SetGeometry(std::int32_t rowBytes, std::int32_t width, std::int32_t pixelBytes) = 0;
  // The rectangle the rows belong to and the first row that will be fed.
  virtual void SetRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       std::int32_t firstRow) = 0;
  // Corrects the rows that lie in the region; false on failure. `done` receives the rows handled.
  virtual bool ProcessRows(std::uint8_t* rows, std::int32_t count, std::int32_t* done) = 0;
};

// The mask of the named region records of the type; null when it cannot be made.
[[nodiscard]] std::unique_ptr<FeatheredSelectionMask> CreateFeatheredSelectionMask(
    const char* regionName, FourCC recordType, const FeatherParameters& feather);

}  // namespace vq
