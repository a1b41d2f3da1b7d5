#include "core/order_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

namespace vq {
namespace {

template <typename T>
int CompareValues(const void* a, const void* b) {
  const T x = *static_cast<const T*>(a);
  const T y = *static_cast<const T*>(b);
  return (x > y) - (x < y);
}

// A strict weak order for std::nth_element; NaNs, which no order ranks, go last.
template <typename T>
bool Before(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(a)) {
      return false;
    }
    if (std::isnan(b)) {
      return true;
    }
  }
  return a < b;
}

template <typename T>
T NthOf(std::span<const T> values, std::int32_t index) {
  if (values.empty() || index < 0 || static_cast<std::size_t>(index) >= values.size()) {
    return T{};
  }
  try {
    std::vector<T> copy(values.begin(), values.end());
    std::nth_element(copy.begin(), copy.begin() + index, copy.end(), Before<T>);
    return copy[static_cast<std::size_t>(index)];
  } catch (const std::bad_alloc&) {
    return T{};
  }
}

}  // namespace

int CompareInt32(const void* a, const void* b) { return CompareValues<std::int32_t>(a, b); }
int CompareUInt32(const void* a, const void* b) { return CompareValues<std::uint32_t>(a, b); }
int CompareDouble(const void* a, const void* b) { return CompareValues<double>(a, b); }

std::int32_t MedianInt32(std::span<const std::int32_t> values) {
  if (values.empty()) {
    return 0;
  }
  try {
    std::vector<std::int32_t> copy(values.begin(), values.end());
    const std::size_t upper = copy.size() / 2;
    std::nth_element(copy.begin(), copy.begin() + upper, copy.end());
    std::int64_t sum = copy[upper];
    // For an even count the lower middle value is the largest of the lower half.
    sum +=
        copy.size() % 2 == 0 ? *std::max_element(copy.begin(), copy.begin() + upper) : copy[upper];
    const std::int64_t half = (std::llabs(sum) + 1) / 2;
    return static_cast<std::int32_t>(sum < 0 ? -half : half);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::int32_t NthSmallest(std::span<const std::int32_t> values, std::int32_t index) {
  return NthOf(values, index);
}
std::uint32_t NthSmallest(std::span<const std::uint32_t> values, std::int32_t index) {
  return NthOf(values, index);
}
double NthSmallest(std::span<const double> values, std::int32_t index) {
  return NthOf(values, index);
}

}  // namespace vq
