#pragma once
// Which twin of a filter loop runs: the plain one or the SSE one. Callers choose per call
// from the processor's features; a build without SSE intrinsics runs the plain twin.
#include <cstdint>

namespace vq {

enum class SimdPath : std::uint8_t { Plain, Sse };

#if defined(__SSE2__) || defined(_M_X64)
inline constexpr bool kSseBuilt = true;
#else
inline constexpr bool kSseBuilt = false;
#endif

[[nodiscard]] constexpr SimdPath ChooseSimdPath(bool processorHasSse) {
  return processorHasSse && kSseBuilt ? SimdPath::Sse : SimdPath::Plain;
}

}  // namespace vq
