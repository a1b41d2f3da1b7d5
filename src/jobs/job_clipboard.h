#pragma once
// The job clipboard: the block of copied job entries (see job_file.h) as one movable global
// memory block of the first private clipboard format.
#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

namespace vq {

inline constexpr UINT kJobClipboardFormat = CF_PRIVATEFIRST;

// Replaces the clipboard's contents by the block; false, and the clipboard as it was, when
// the memory cannot be had or the clipboard cannot be opened.
[[nodiscard]] bool PutJobClipboard(HWND owner, std::span<const std::uint8_t> block);
// A copy of the job block on the clipboard; empty when it holds none.
[[nodiscard]] std::vector<std::uint8_t> TakeJobClipboard(HWND owner);

}  // namespace vq
