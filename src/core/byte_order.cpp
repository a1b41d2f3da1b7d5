#include "core/byte_order.h"

namespace vq {

std::size_t SwapBytes16Array(std::span<std::uint16_t> items) {
  for (std::uint16_t& item : items) {
    SwapBytes16(&item);
  }
  return items.size();
}

}  // namespace vq
