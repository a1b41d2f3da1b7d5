/*
 * Paints an owner-coloured push button in two layers, a themed face with an optional picture at
 * its right and then the label twice for an etched look. CustomDrawElementButton turns the
 * custom-draw flags into item states, fetches the caption and font from the window and hands all
 * of it to PaintElementButton.
 */
#include "print/window/element_button.h"

#include <algorithm>
#include <cstdint>

#include "core/win32_handles.h"
#include "ui/alpha_blend.h"
#include "ui/visual_styles.h"

namespace vq {

void PaintElementButton(HDC dc, const RECT& face, UINT state, const char* text, HFONT font,
                        HBITMAP picture) {
  FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
  DrawThemedCheckBox(dc, face, state);
  // An empty strip at the right edge: without a readable picture the label then gets the full
  // width of the face.
  RECT place{face.right, face.top, face.right, face.bottom};
  BITMAP info{};
  if (picture != nullptr && GetObject(picture, sizeof info, &info) != 0) {
    // A face 23 high with a picture 15 high gives a margin of 4; a picture taller than the face
    // gives 0 rather than a negative margin.
    const LONG margin = std::max<LONG>(0, (face.bottom - face.top - info.bmHeight) / 2);
    place = {face.right - margin - info.bmWidth, face.top + margin, face.right - margin,
             face.top + margin + info.bmHeight};
    constexpr std::uint8_t kPictureAlpha = 224;
    constexpr std::uint32_t kPictureBackground = 0xC0C0C0;
    (void)AlphaBlendBitmap(dc, picture, place, kPictureAlpha, kPictureBackground);
  }
  const UniqueSelection selected = SelectInto(dc, font);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, RGB(255, 255, 255));
  constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  // One pixel up and left for the white pass; OffsetRect then moves it back for the pass in the
  // text colour.
  RECT label{face.left - 1, face.top - 1, place.left - 1, face.bottom - 1};
  DrawTextA(dc, text, -1, &label, kCentred);
  OffsetRect(&label, 1, 1);
  SetTextColor(dc, GetSysColor((state & kItemStateDisabled) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextA(dc, text, -1, &label, kCentred);
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
}

bool CustomDrawElementButton(const NMCUSTOMDRAW& draw, HBITMAP picture) {
  if (draw.dwDrawStage != CDDS_PREERASE || !VisualStylesActive()) return false;
  UINT state = 0;
  if ((draw.uItemState & CDIS_SELECTED) != 0) state |= kItemStateSelected;
  if ((draw.uItemState & CDIS_HOT) != 0) state |= kItemStateHot;
  if ((draw.uItemState & CDIS_DISABLED) != 0) state |= kItemStateDisabled;
  if ((draw.uItemState & CDIS_DEFAULT) != 0) state |= kItemStateDefault;
  char text[64] = {};
  GetWindowTextA(draw.hdr.hwndFrom, text, sizeof text);
  const auto font = reinterpret_cast<HFONT>(SendMessageA(draw.hdr.hwndFrom, WM_GETFONT, 0, 0));
  PaintElementButton(draw.hdc, draw.rc, state, text, font, picture);
  return true;
}

}  // namespace vq
