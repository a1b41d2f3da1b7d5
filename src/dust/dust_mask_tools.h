#pragma once
// The stored-region tools the dust dialog draws, moves, inverts and outlines its masks with.
// Installed by the shell while the main window runs; unset members count as absent (the
// mask commands then beep).
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vq {

// `item` is a child of `owner`; `reference` the image's rectangle in the item's pixels.
struct DustMaskPlace {
  HWND owner = nullptr;
  int item = 0;
  RECT reference{};
};

struct DustMaskTools {
  // One drawing gesture (the left button has gone down on the item) with the tool (1 lasso,
  // 2 polygon, 3 brush); Shift adds, Alt subtracts. Stores the mask under `name`, or a new
  // mask whose name `name` receives.
  std::function<void(const DustMaskPlace& place, int tool, std::string* name)> track;
  // Moves the stored mask with the mouse while the left button stays down.
  std::function<void(const DustMaskPlace& place, std::string_view name)> drag;
  // Replaces the stored mask by the rest of its reference rectangle.
  std::function<void(std::string_view name)> invert;
  // The mask's outline into `dc`, drawn over the item's pixels.
  std::function<void(const DustMaskPlace& place, std::string_view name, HDC dc)> drawOutline;
  // Sets the tool's cursor: subtract with Alt, add with Shift, else plain when `plainAllowed`,
  // else add when `add`; false when none was set.
  std::function<bool(int tool, bool plainAllowed, bool add)> setCursor;
  // Keeps a copy of the stored mask for undo; the exchange makes the mask `current` the
  // copy and the copy kept of `restored` that mask again, so a second exchange redoes.
  std::function<void(std::string_view name)> keepForUndo;
  std::function<void(std::string_view current, std::string_view restored)> exchangeWithUndo;
  // Shades the pixels of `rect` that lie outside the stored mask fitted to `reference`:
  // `red` is the rectangle's top-left red sample, rows `stride` bytes apart, three bytes a
  // pixel, green and blue one and two bytes before red. False without such a mask.
  std::function<bool(std::string_view name, const RECT& reference, std::uint8_t* red,
                     const RECT& rect, std::ptrdiff_t stride)>
      shadeOutside;
};

void SetDustMaskTools(DustMaskTools tools);
[[nodiscard]] const DustMaskTools& DustMaskToolsOf();

}  // namespace vq
