#pragma once
// UniqueHandle: the one move-only owner of anything that must be given back (a file, a GDI
// object, a DC, a selection into a DC, a hook, a lock, a COM reference). A traits type names
// the handle, its "none" value and the call that gives it back; the owner calls that exactly
// once. The platform's aliases are in core/win32_handles.h.
#include <concepts>
#include <type_traits>
#include <utility>

namespace vq {

// What a traits type provides. `IsValid` may be left out: then "valid" means "not Invalid()".
template <class T>
concept HandleTraits = requires(typename T::Handle handle) {
  { T::Invalid() } -> std::convertible_to<typename T::Handle>;
  { T::Close(handle) }
  noexcept;
};

template <HandleTraits Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  [[nodiscard]] const Handle& Get() const noexcept { return handle_; }
  [[nodiscard]] explicit operator bool() const noexcept { return IsValid(handle_); }
  // Gives the handle up without closing it.
  [[nodiscard]] Handle Release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
  // Closes the held handle (when valid) and takes `handle` in its place.
  void Reset(Handle handle = Traits::Invalid()) noexcept {
    const Handle old = std::exchange(handle_, handle);
    if (IsValid(old)) Traits::Close(old);
  }
  // For calls that hand out a handle through a pointer: closes the held one first.
  [[nodiscard]] Handle* Out() noexcept {
    Reset();
    return &handle_;
  }
  // Pointer handles (COM interfaces) are used through the owner.
  Handle operator->() const noexcept requires std::is_pointer_v<Handle> { return handle_; }
  // For calls that hand out an interface as void** (QueryInterface, CoCreateInstance).
  [[nodiscard]] void** OutVoid() noexcept requires std::is_pointer_v<Handle> {
    return reinterpret_cast<void**>(Out());
  }

 private:
  static bool IsValid(const Handle& handle) noexcept {
    if constexpr (requires { Traits::IsValid(handle); }) {
      return Traits::IsValid(handle);
    } else {
      return handle != Traits::Invalid();
    }
  }

  Handle handle_ = Traits::Invalid();
};

// Traits for a handle whose "none" is its value-initialised state (null) and whose release
// call is the function `CloseFn`, whatever that function returns.
template <class H, auto CloseFn>
struct NullHandleTraits {
  using Handle = H;
  static constexpr Handle Invalid() noexcept { return Handle{}; }
  static void Close(Handle handle) noexcept { CloseFn(handle); }
};

}  // namespace vq
