#pragma once
// The confirmation asked before a proof is printed: what a proof needs of the printer and its
// paper, answered Yes or No.
#include <windows.h>

#include <cstdint>

namespace vq {

// Runs the confirmation over `owner`; true for Yes. `dontAskAgain`, when given, is the
// caller's option behind the "don't ask again" box, which then sets it; without it the box is
// hidden.
[[nodiscard]] bool RunProofConfirmDialog(HWND owner, std::uint8_t* dontAskAgain);

}  // namespace vq
