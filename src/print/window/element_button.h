#pragma once
// The image-text dialog's element button as visual styles show it: the themed face, the
// element picture at its right and the text centred in the rest.
#include <windows.h>

#include <commctrl.h>

namespace vq {

// Draws the button's face, `picture` right in it (a margin as wide as above and below it,
// slightly see-through, its grey background left out) and `text` centred left of it with a
// light edge above and left. `state` holds the owner-draw item states.
void PaintElementButton(HDC dc, const RECT& face, UINT state, const char* text, HFONT font,
                        HBITMAP picture);

// The custom drawing of the button: painted whole before its erasing while visual styles
// are on, returning true; false leaves the button its own look.
bool CustomDrawElementButton(const NMCUSTOMDRAW& draw, HBITMAP picture);

}  // namespace vq
