#pragma once
// A contact sheet's grid on the paper in millimetres, worked out from the printer's numbers
// as a photographer would measure it, for tests that render the printed sheet back.
#include <windows.h>

#include <doctest/doctest.h>

#include <cmath>
#include <cstdlib>

namespace vq::test {

// The grid on the paper in millimetres, worked out from the printer's numbers as a
// photographer would measure it.
struct PaperGrid {
  double left = 0, top = 0;  // of the sheet, from the paper's corner
  int width = 0, columns = 0, rows = 0;
  double pitchX = 0, pitchY = 0;

  explicit PaperGrid(HDC printer) {
    const double d = GetDeviceCaps(printer, LOGPIXELSY) / 25.4;
    const double paperX = GetDeviceCaps(printer, PHYSICALOFFSETX) / d;
    const double paperY = GetDeviceCaps(printer, PHYSICALOFFSETY) / d;
    const double marginX = paperX > 0 ? paperX : 5;  // the offset once more, or 5 mm
    left = paperX + marginX;
    top = paperY + paperY;
    width = static_cast<int>(GetDeviceCaps(printer, HORZRES) / d - marginX);
    const int height = static_cast<int>(GetDeviceCaps(printer, VERTRES) / d - paperY);
    columns = width / 40;
    rows = (height - 10) / 44;
    pitchX = 40.0 + (columns > 1 ? (width % 40) / (columns - 1.0) : 0);
    pitchY = 44.0 + (rows > 1 ? ((height - 10) % 44) / (rows - 1.0) : 0);
  }
  // The thumbnail of a 4:3 (or 3:4 when `upright`) picture in cell n of a page.
  [[nodiscard]] RECT Thumbnail(int n, bool upright) const {
    const double x = left + (n % columns) * pitchX + 5;
    const double y = top + 10 + (n / columns) * pitchY + 5;
    const double across = upright ? x + 3.75 : y + 3.75;  // 30 mm by 22.5 mm, centred
    if (upright) return Mm(across, y, across + 22.5, y + 30);
    return Mm(x, across, x + 30, across + 22.5);
  }
  // The cell's square with the frame and caption left out.
  [[nodiscard]] RECT Square(int n) const {
    const double x = left + (n % columns) * pitchX + 3;
    const double y = top + 10 + (n / columns) * pitchY + 3;
    return Mm(x, y, x + 34, y + 31);
  }
  // Where the page number stands.
  [[nodiscard]] RECT PageNumber() const {
    return Mm(left + width - 25, top, left + width, top + 10);
  }
  static RECT Mm(double l, double t, double r, double b) {
    return {std::lround(l), std::lround(t), std::lround(r), std::lround(b)};
  }
};

inline bool Blank(const RECT& box) { return box.right < box.left; }

}  // namespace vq::test
