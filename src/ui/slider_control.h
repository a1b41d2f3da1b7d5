#pragma once
// The colour picker drawn into two static items of a dialog: the hue-saturation field (or
// colour wheel) and the lightness bar. It has no window of its own: the dialog subclasses
// the two statics, hands their WM_PAINT to RepaintField and RepaintBar, and forwards the
// cursor's screen position while the user drags. The field background is rendered once per
// hue view; a drag repaints with two bitmap copies.
#include <windows.h>

#include <optional>

#include "core/win32_handles.h"
#include "ui/slider_model.h"

namespace vq {

class SliderControl {
 public:
  SliderControl() = default;
  virtual ~SliderControl();
  SliderControl(const SliderControl&) = delete;
  SliderControl& operator=(const SliderControl&) = delete;

  // Nothing happens without a dialog. A gamma of 0 or less keeps the previous one; a bar
  // of non-zero size decides whether it runs vertically.
  void Attach(HWND dialog, int fieldId, int barId, double gamma, bool reversed, bool wheel);
  void ZoomIn();
  void ZoomOut();
  // Whether the screen point hits a marker (widened by a pixel to the right and bottom).
  [[nodiscard]] bool HitFieldThumb(int x, int y) const;
  [[nodiscard]] bool HitBarThumb(int x, int y) const;
  void CentreOn(double r, double g, double b);
  void SetMinimum(double r, double g, double b);
  void SetMaximum(double r, double g, double b);
  void SetColour(double r, double g, double b);
  void SetHsl(const double* hue, const double* saturation, const double* lightness);
  void GetColour(double* r, double* g, double* b) const;
  // Invalidates the items whose look changed (both with `force`).
  void Refresh(bool force);
  void RepaintField(HDC dc);
  void RepaintBar(HDC dc);
  void InvalidateField();
  void InvalidateBar();
  void DiscardFieldImage();
  void TrackFieldPoint(POINT screen);
  void TrackBarPoint(POINT screen);

  [[nodiscard]] const SliderModel& Model() const { return model_; }
  [[nodiscard]] HWND Dialog() const { return dialog_; }
  // How often the field background was rendered.
  [[nodiscard]] int FieldRenderCount() const { return renders_; }

 protected:
  virtual void RenderFieldImage();
  virtual void DrawField();
  virtual void PaintField(HDC dc);
  virtual void DrawBar();
  virtual void PaintBar(HDC dc);

 private:
  [[nodiscard]] bool Attached() const { return dialog_ != nullptr; }
  [[nodiscard]] HWND Item(int id) const { return id >= 1 ? GetDlgItem(dialog_, id) : nullptr; }
  [[nodiscard]] SliderRect ClientOf(int id) const;
  [[nodiscard]] SliderRect ScreenOf(int id) const;
  [[nodiscard]] bool HitMarker(int id, const std::optional<SliderRect>& marker, int x, int y) const;
  void EnsureBitmap(GdiObject<HBITMAP>& bitmap, const SliderRect& size) const;
  void RenderGradient(HDC dc, const SliderRect& size) const;
  void RenderWheel(HDC dc, const SliderRect& size) const;

  SliderModel model_;
  HWND dialog_ = nullptr;
  int fieldId_ = 0;
  int barId_ = 0;
  GdiObject<HBITMAP> fieldImage_;   // the background of the current hue view
  GdiObject<HBITMAP> fieldBuffer_;  // background and marker
  GdiObject<HBITMAP> barBuffer_;
  std::uint32_t renderedView_ = 0;
  int renders_ = 0;
};

}  // namespace vq
