#pragma once
// Comparators for the runtime's sort, medians and order statistics.
#include <cstdint>
#include <span>

namespace vq {

// -1, 0 or 1 for qsort; CompareDouble gives 0 when neither is less nor greater (NaN).
[[nodiscard]] int CompareInt32(const void* a, const void* b);
[[nodiscard]] int CompareUInt32(const void* a, const void* b);
[[nodiscard]] int CompareDouble(const void* a, const void* b);

// The median, a mean of the two middle values for an even count, its half rounded away from
// zero: (1, 2, 3, 4) gives 3, (-1, -2) gives -2. 0 for no values or when memory is short.
[[nodiscard]] std::int32_t MedianInt32(std::span<const std::int32_t> values);

// The entry at `index` of the values sorted ascending (NaNs last); 0 for no values, an index
// outside them or when memory is short. The values are not changed.
[[nodiscard]] std::int32_t NthSmallest(std::span<const std::int32_t> values, std::int32_t index);
[[nodiscard]] std::uint32_t NthSmallest(std::span<const std::uint32_t> values, std::int32_t index);
[[nodiscard]] double NthSmallest(std::span<const double> values, std::int32_t index);

}  // namespace vq
