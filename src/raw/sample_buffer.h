#pragma once
// Buffers of samples whose growth leaves the new samples unset. A raw image's buffers are
// large and written whole by the threads that fill them, which then also take the memory's
// first touch; zeroing them first would cost a pass of one thread over every page.
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vq {

template <typename T>
struct UnsetOnGrowth : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetOnGrowth<U>;
  };
  UnsetOnGrowth() = default;
  template <typename U>
  UnsetOnGrowth(const UnsetOnGrowth<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

// Every user writes each sample before it reads it; `assign` and `resize` with a value
// still set what they are given.
template <typename T>
using SampleBuffer = std::vector<T, UnsetOnGrowth<T>>;

}  // namespace vq
