#pragma once
// Drawing and moving stored regions with the mouse on the preview (or another dialog item).
// Each gesture runs its own loop on the user-interface thread: it polls the button and the
// keys and dispatches only the paint messages of the owner's queue until the button is let
// go. Shift adds to the stored region, Alt subtracts from it; a plain gesture replaces it
// unless replacing is not allowed.
#include <windows.h>

#include <string>
#include <string_view>

#include "core/four_cc.h"

namespace vq {

enum class MaskTool : int { Lasso = 1, Polygon = 2, Brush = 3, Rectangle = 4 };

// Sets the tool's cursor: subtract with Alt, add with Shift, else plain when allowed, else add
// when `add`; false when no cursor was set.
bool SetMaskToolCursor(bool plainAllowed, MaskTool tool, bool add);
// True while a region is being drawn.
[[nodiscard]] bool IsMaskTrackingActive();

struct MaskTracking {
  HWND owner = nullptr;         // the window whose item is drawn on
  HWND promptParent = nullptr;  // of the name prompt for a new mask
  bool replaceAllowed = true;
  MaskTool tool = MaskTool::Lasso;
  int item = 0;                     // 0: the preview
  const RECT* reference = nullptr;  // null: the item's client rectangle (zoomed when zoomed)
  FourCC type = 0;
  // The brush shows its region with a plain frame over a picture of the item taken as the
  // gesture starts, rather than with an inverted frame over what the screen holds.
  bool backdrop = false;
};

// Runs one gesture (the left button has just gone down on the item) and stores the result
// under `name`, or under a new name that `name` receives. A click on a red-eye region deletes
// it and empties `name`.
void TrackMaskSelection(const MaskTracking& tracking, std::string* name);
// Moves the stored region with the mouse while the left button stays down, keeping its box
// inside the reference rectangle.
void DragStoredRegion(HWND owner, std::string_view name, int item, const RECT* reference,
                      FourCC type);

}  // namespace vq
