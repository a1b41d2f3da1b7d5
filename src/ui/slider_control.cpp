/*
 * Draws a colour picker into two dialog items and turns cursor positions into changes of its
 * colour. The colour, the view and the marker geometry live in model_. The setters, zoom and
 * tracking methods change it and then call Refresh, which invalidates just the items the model
 * reports as changed. Painting comes later, through RepaintField and RepaintBar: each composes its
 * picture in an off-screen bitmap and then copies it to the given device context. The field has a
 * second bitmap for its background, kept until the hue view changes or the image is discarded.
 */
#include "ui/slider_control.h"

#include <algorithm>

#include "ui/bitmap_drawing.h"
#include "ui/resource_ids.h"
#include "core/module_instance.h"
#include "ui/dib_section.h"

namespace vq {

namespace {

RECT ToRect(const SliderRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The marker: filled white, framed black.
void DrawMarker(HDC dc, const SliderRect& marker) {
  const RECT r = ToRect(marker);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void FrameBlack(HDC dc, const SliderRect& area) {
  const RECT r = ToRect(area);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace

SliderControl::~SliderControl() = default;

// The dialog handle must be stored before the bar is looked up, because Item searches in dialog_.
// The field image is dropped at the end since a switch between wheel and gradient would not show
// in the view number that DrawField compares.
void SliderControl::Attach(HWND dialog, int fieldId, int barId, double gamma, bool reversed,
                           bool wheel) {
  if (dialog == nullptr) return;
  dialog_ = dialog;
  fieldId_ = fieldId;
  barId_ = barId;
  model_.reversed = reversed;
  model_.wheel = wheel;
  if (gamma > 0.0) model_.gamma = gamma;
  if (HWND bar = Item(barId); bar != nullptr) {
    RECT r;
    GetWindowRect(bar, &r);
    // A bar 20 wide and 200 high becomes vertical; a square one counts as horizontal. An empty
    // rectangle tells nothing, so the model keeps its orientation.
    if (r.right - r.left != 0 && r.bottom - r.top != 0)
      model_.vertical = (r.right - r.left) < (r.bottom - r.top);
  }
  DiscardFieldImage();
}

// An id below 1 or a missing item yields an empty rectangle at 0,0.
SliderRect SliderControl::ClientOf(int id) const {
  RECT r{};
  if (HWND item = Item(id); item != nullptr) GetClientRect(item, &r);
  return {r.left, r.top, r.right, r.bottom};
}

SliderRect SliderControl::ScreenOf(int id) const {
  RECT r{};
  if (HWND item = Item(id); item != nullptr) GetWindowRect(item, &r);
  return {r.left, r.top, r.right, r.bottom};
}

void SliderControl::ZoomIn() {
  model_.ZoomIn();
  Refresh(false);
}

void SliderControl::ZoomOut() {
  model_.ZoomOut();
  Refresh(false);
}

// The marker comes in the item's client coordinates and is mapped to the screen, where the cursor
// position is given. PtInRect leaves out the right and bottom edges, so a marker mapped to
// 110..116 is widened to 117: x = 116 hits, 117 misses.
bool SliderControl::HitMarker(int id, const std::optional<SliderRect>& marker, int x, int y) const {
  HWND item = Item(id);
  if (!Attached() || item == nullptr || !marker) return false;
  RECT r = ToRect(*marker);
  MapWindowPoints(item, nullptr, reinterpret_cast<POINT*>(&r), 2);
  ++r.right;
  ++r.bottom;
  return PtInRect(&r, POINT{x, y}) != FALSE;
}

bool SliderControl::HitFieldThumb(int x, int y) const {
  return HitMarker(fieldId_, model_.FieldThumbRect(ClientOf(fieldId_)), x, y);
}

bool SliderControl::HitBarThumb(int x, int y) const {
  return HitMarker(barId_, model_.BarThumbRect(ClientOf(barId_)), x, y);
}

void SliderControl::CentreOn(double r, double g, double b) {
  model_.CentreOn(r, g, b);
  Refresh(false);
}

void SliderControl::SetMinimum(double r, double g, double b) {
  model_.SetMinimum(r, g, b);
  Refresh(false);
}

void SliderControl::SetMaximum(double r, double g, double b) {
  model_.SetMaximum(r, g, b);
  Refresh(false);
}

void SliderControl::SetColour(double r, double g, double b) {
  model_.SetColour(r, g, b);
  Refresh(false);
}

// A null pointer marks a component as not given; it reaches the model as an empty optional rather
// than as 0.
void SliderControl::SetHsl(const double* hue, const double* saturation, const double* lightness) {
  auto given = [](const double* p) {
    return p != nullptr ? std::optional<double>(*p) : std::nullopt;
  };
  model_.SetHsl(given(hue), given(saturation), given(lightness));
  Refresh(false);
}

void SliderControl::GetColour(double* r, double* g, double* b) const {
  if (r != nullptr) *r = model_.red;
  if (g != nullptr) *g = model_.green;
  if (b != nullptr) *b = model_.blue;
}

// Without a dialog the model is not even asked, so its record of what changed is not taken before
// there is an item to invalidate.
void SliderControl::Refresh(bool force) {
  if (!Attached()) return;
  const SliderModel::Invalidation what = model_.TakeInvalidation(force);
  if (what.field) InvalidateField();
  if (what.bar) InvalidateBar();
}

// The background is not erased, because PaintField copies over the whole client area; erasing
// first would flicker.
void SliderControl::InvalidateField() {
  if (HWND item = Attached() ? Item(fieldId_) : nullptr; item != nullptr)
    InvalidateRect(item, nullptr, FALSE);
}

void SliderControl::InvalidateBar() {
  if (HWND item = Attached() ? Item(barId_) : nullptr; item != nullptr)
    InvalidateRect(item, nullptr, FALSE);
}

void SliderControl::DiscardFieldImage() {
  model_.DiscardFieldImage();
  fieldImage_.Reset();
}

// Takes the item's screen rectangle, unlike the drawing code, so that it shares one coordinate
// system with the cursor point.
void SliderControl::TrackFieldPoint(POINT screen) {
  if (!Attached() || Item(fieldId_) == nullptr) return;
  model_.TrackFieldPoint(ScreenOf(fieldId_), screen.x, screen.y);
  Refresh(false);
}

void SliderControl::TrackBarPoint(POINT screen) {
  if (!Attached() || Item(barId_) == nullptr) return;
  model_.TrackBarPoint(ScreenOf(barId_), screen.x, screen.y);
  Refresh(false);
}

void SliderControl::RepaintField(HDC dc) {
  if (!Attached() || Item(fieldId_) == nullptr) return;
  DrawField();
  PaintField(dc);
}

void SliderControl::RepaintBar(HDC dc) {
  if (!Attached() || Item(barId_) == nullptr) return;
  DrawBar();
  PaintBar(dc);
}

// Keeps a bitmap whose size still fits and otherwise replaces it, with undefined contents that the
// caller must draw. It is made for the dialog's window DC because a fresh memory DC would give a
// monochrome bitmap.
void SliderControl::EnsureBitmap(GdiObject<HBITMAP>& bitmap, const SliderRect& size) const {
  if (bitmap) {
    BITMAP info{};
    GetObjectA(bitmap.Get(), sizeof info, &info);
    if (info.bmWidth == size.Width() && info.bmHeight == size.Height()) return;
    bitmap.Reset();
  }
  const UniqueWindowDc screen = TakeWindowDc(dialog_);
  bitmap.Reset(
      CreateCompatibleBitmap(screen.Get(), std::max(1, size.Width()), std::max(1, size.Height())));
}

void SliderControl::RenderGradient(HDC dc, const SliderRect& size) const {
  // Pixels are computed into a DIB and copied in one go; each column runs from grey at
  // the bottom (saturation 0) to the full hue at the top.
  const int w = size.Width();
  const int h = size.Height();
  BITMAPINFO info = TopDownBitmapInfo(w, h);
  void* bits = nullptr;
  const GdiObject<HBITMAP> dib(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib) return;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      // Row 0 is the top, while the model is given a height counted from the bottom, capped at h.
      // With h = 100, rows 0 and 1 both pass 100, row 2 passes 99 and row 99 passes 2.
      const SliderRgb8 c = model_.FieldGradientColour(x, w, std::min(h, h + 1 - y), h);
      // DIB pixels hold blue in the lowest byte, the reverse of a COLORREF: pure red is 0x00FF0000
      // here.
      pixels[static_cast<size_t>(y) * w + x] =
          std::uint32_t{c.blue} | std::uint32_t{c.green} << 8 | std::uint32_t{c.red} << 16;
    }
  }
  {
    const MemoryDcSelection source(dc, dib.Get());
    if (source) BitBlt(dc, 0, 0, w, h, source.Dc(), 0, 0, SRCCOPY);
  }
}

void SliderControl::RenderWheel(HDC dc, const SliderRect& size) const {
  const GdiObject<HBITMAP> wheel(static_cast<HBITMAP>(LoadImageA(
      ModuleInstance(), MAKEINTRESOURCEA(IDB_COLOUR_WHEEL), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
  if (!wheel) return;
  BITMAP info{};
  GetObjectA(wheel.Get(), sizeof info, &info);
  // Uses at most as much height as the bitmap is wide: of a 200 by 260 bitmap only the top 200
  // rows are drawn.
  const RECT square{0, 0, info.bmWidth, std::min<LONG>(info.bmWidth, info.bmHeight)};
  const RECT whole = ToRect(size);
  FillRect(dc, &whole, GetSysColorBrush(COLOR_BTNFACE));
  StretchBitmapToDc(wheel.Get(), square, dc, ToRect(size), false);
}

// Needs fieldImage_ to exist already; DrawField creates it just before the call.
void SliderControl::RenderFieldImage() {
  if (!fieldImage_) return;
  const SliderRect size = ClientOf(fieldId_);
  const MemoryDcSelection image(nullptr, fieldImage_.Get());
  if (!image) return;
  if (model_.wheel)
    RenderWheel(image.Dc(), size);
  else
    RenderGradient(image.Dc(), size);
  ++renders_;
}

void SliderControl::DrawField() {
  if (!Attached() || Item(fieldId_) == nullptr) return;
  const SliderRect size = ClientOf(fieldId_);
  EnsureBitmap(fieldBuffer_, size);
  // A new hue view makes the background stale. Moving the marker within the same view does not, so
  // a drag skips the costly rendering.
  if (fieldImage_ && renderedView_ != model_.fieldView) fieldImage_.Reset();
  if (!fieldImage_) {
    EnsureBitmap(fieldImage_, size);
    RenderFieldImage();
    renderedView_ = model_.fieldView;
  }
  const MemoryDcSelection buffer(nullptr, fieldBuffer_.Get());
  if (!buffer) return;
  const RECT whole = ToRect(size);
  if (fieldImage_) {
    // A bitmap can be selected into only one DC at a time, so RenderFieldImage must have released
    // its own selection by now.
    const MemoryDcSelection image(buffer.Dc(), fieldImage_.Get());
    BitBlt(buffer.Dc(), 0, 0, size.Width(), size.Height(), image.Dc(), 0, 0, SRCCOPY);
  } else {
    FillRect(buffer.Dc(), &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // The marker goes onto the buffer, never onto the background image, which stays reusable for the
  // next position.
  DrawMarker(buffer.Dc(), model_.FieldThumbRect(size));
  if (!model_.wheel) FrameBlack(buffer.Dc(), size);
}

void SliderControl::DrawBar() {
  if (!Attached() || Item(barId_) == nullptr) return;
  const SliderRect size = ClientOf(barId_);
  EnsureBitmap(barBuffer_, size);
  const MemoryDcSelection buffer(nullptr, barBuffer_.Get());
  if (!buffer) return;
  HDC dc = buffer.Dc();
  const RECT whole = ToRect(size);
  FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FrameBlack(dc, size);
  const int len = model_.BarLength(size);
  if (len > 2) {
    // The first and last positions belong to the frame. In a vertical bar with len and bottom both
    // 100, g = 1 fills row 98 and g = 98 fills row 1, so the colours run upwards; a horizontal bar
    // runs from left to right.
    for (int g = 1; g <= len - 2; ++g) {
      const SliderRgb8 c = model_.BarLineColour(g, len);
      const RECT line =
          model_.vertical
              ? RECT{size.left + 1, size.bottom - g - 1, size.right - 1, size.bottom - g}
              : RECT{size.left + g, size.top + 1, size.left + g + 1, size.bottom - 1};
      const GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(c.red, c.green, c.blue)));
      FillRect(dc, &line, brush.Get());
    }
  }
  if (len > model_.barMargin + 2)
    if (const auto marker = model_.BarThumbRect(size)) DrawMarker(dc, *marker);
}

// Copies what DrawField last composed, and does nothing before a buffer exists.
void SliderControl::PaintField(HDC dc) {
  if (!fieldBuffer_) return;
  const SliderRect size = ClientOf(fieldId_);
  const MemoryDcSelection buffer(dc, fieldBuffer_.Get());
  if (buffer) BitBlt(dc, 0, 0, size.Width(), size.Height(), buffer.Dc(), 0, 0, SRCCOPY);
}

void SliderControl::PaintBar(HDC dc) {
  if (!barBuffer_) return;
  const SliderRect size = ClientOf(barId_);
  const MemoryDcSelection buffer(dc, barBuffer_.Get());
  if (buffer) BitBlt(dc, 0, 0, size.Width(), size.Height(), buffer.Dc(), 0, 0, SRCCOPY);
}

}  // namespace vq
