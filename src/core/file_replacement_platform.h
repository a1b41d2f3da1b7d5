#pragma once
// The step of a file replacement that differs between platforms.
namespace vq::detail {

// Moves `from` over `to`, replacing it in one step.
[[nodiscard]] bool MoveFileOver(const char* from, const char* to);

}  // namespace vq::detail
