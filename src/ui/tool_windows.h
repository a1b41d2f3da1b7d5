#pragma once
// The tool windows hidden while a modal step runs and shown again afterwards.
#include <windows.h>

#include <cstdint>

namespace vq {

inline constexpr int kToolWindowSlots = 7;

// Clears `capacity` handles and flags, then fills the slots in their fixed order; returns
// the number filled (6, or 7 when the guided-workflow palette exists), 0 for no array.
int GetToolWindows(std::int16_t capacity, HWND* windows, std::uint8_t* flags);
// Hides the visible ones and marks them in `flags` (when given).
void HideToolWindows(int count, const HWND* windows, std::uint8_t* flags);
// Shows all (no flags) or the marked ones.
void ShowToolWindows(int count, const HWND* windows, const std::uint8_t* flags);

}  // namespace vq
