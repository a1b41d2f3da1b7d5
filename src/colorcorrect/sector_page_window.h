#pragma once
// The twelve-colour and the six-colour page inside the selective colour dialog: six columns
// of the frame's twelve-colour matrix (scrolled) or of its six-colour matrix (red, green,
// blue, cyan, magenta, yellow), the sector buttons, the colour wheel of the selected sector
// and the lightness, saturation and hue strips. Every change goes into the frame at once and the
// owner is told, which commits the layer and recomputes the preview.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "colorcorrect/colour_preset_menus.h"
#include "colorcorrect/selective_colour_presets.h"
#include "ui/frame_settings.h"

namespace vq {

enum class SectorPageKind { TwelveColours, SixColours };

struct SectorPageOwner {
  SectorPageKind kind = SectorPageKind::TwelveColours;
  FrameSettings* frame = nullptr;
  SelectiveColourState* state = nullptr;  // never null while the page exists
  std::function<void()> takeUndo;
  std::function<void()> changed;  // after the matrix changed
  // The six-colour page's compact layout (its value grid hidden), kept by the run; null keeps
  // the full layout. `resized` follows every change of the page's size.
  std::uint8_t* compactLayout = nullptr;
  std::function<void()> resized;
  ColourPresetPage presets;  // the sector preset menus; `dialog` is set to the page
};

class SectorPageWindow {
 public:
  // Creates the page as a child of `parent`; null when it cannot be made.
  static std::unique_ptr<SectorPageWindow> Create(HWND parent, SectorPageOwner owner);
  ~SectorPageWindow();
  SectorPageWindow(const SectorPageWindow&) = delete;
  SectorPageWindow& operator=(const SectorPageWindow&) = delete;

  [[nodiscard]] HWND Window() const { return window_; }
  // Rewrites every field, the buttons and the wheel from the frame.
  void ShowValues();
  // Clears the selected sectors, or all of them (and the wheel's scale back to 50).
  void Reset(bool all);
  void SelectAllSectors();
  // Makes the sector of a picked colour the selected one and shows its column.
  void PickSector(int sector);
  // The same for a picked hue (a fraction of the full turn).
  void PickHue(double hueFraction);
  // Paints the wheel anew, as after its dialog was moved.
  void RedrawWheel() const;

 private:
  explicit SectorPageWindow(SectorPageOwner owner);
  static INT_PTR Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int item, int code);
  void FieldChanged(int item);
  void SelectSector(int sector, bool add);
  void ClickSelectButton(int column);
  void StepStrip(int item);
  void RefreshColumns();
  void WriteField(int column, int component);
  void Draw(const DRAWITEMSTRUCT& item) const;
  void DrawWheel(const DRAWITEMSTRUCT& item) const;
  void ShowZoom();
  void ToggleCompactLayout();
  void ApplyLayout(bool compact);
  std::int16_t& Value(int sector, int component) const;
  [[nodiscard]] bool Six() const { return owner_.kind == SectorPageKind::SixColours; }
  [[nodiscard]] int Sectors() const { return Six() ? kSixSectors : kTwelveSectors; }
  [[nodiscard]] int SectorOfColumn(int column) const;
  [[nodiscard]] std::optional<int> HeaderColumn(int item) const;
  // The sector's place among the twelve hues, which gives its colours.
  [[nodiscard]] int HueOfSector(int sector) const;
  static LRESULT ItemMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                             DWORD_PTR page);
  bool ItemMouse(HWND item, UINT message, LPARAM lParam);
  void StartWheelDrag(HWND wheel, POINT at);
  void MoveWheelDrag(HWND wheel, POINT at);
  void SetDragValue(int component, std::int16_t value);
  void EndDrag();
  void DragTimer();

  // A drag on the wheel (a value handle, a rim dot or the centre dot) or a held strip.
  enum class DragMode { None, Handle, RimDot, CentreDot, Strip };
  struct Drag {
    DragMode mode = DragMode::None;
    int component = 0;
    int sign = 1;
    int direction = 0;
    POINT origin{};
    std::int16_t startValue = 0;
    std::array<std::int16_t, 6> startValues{};
    bool link = false;
    bool due = false;  // a recompute is owed
    DWORD lastChange = 0;
    int strip = 0;
    bool lowerHalf = false;
  };
  Drag drag_;
  SectorPageOwner owner_;
  HWND window_ = nullptr;
  int first_ = 0;
  int ownWrites_ = 0;
  int pendingField_ = 0;
  DWORD pendingDeadline_ = 0;
  // How far the rows below the value grid move up when it is hidden; whether they are up.
  int compactLift_ = 0;
  bool compactShown_ = false;
};

}  // namespace vq
