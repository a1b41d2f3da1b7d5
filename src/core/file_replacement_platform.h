#pragma once
// The step of a file replacement that differs between platforms.
namespace vq::detail {

// Moves `from` over `to`, replacing it in one step.
[[nodiscard]] bool MoveFileOver(const char* from, const char* to);
// Renames `from` to `to` only when no file has that name; never replaces one.
[[nodiscard]] bool MoveFileNoReplace(const char* from, const char* to);

}  // namespace vq::detail
