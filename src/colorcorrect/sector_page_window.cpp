/*
 * Runs the dialog page on which the user sets signed amounts per hue sector and component, for six
 * or twelve sectors, by typing, by wheel or by strips. Message routes window messages to Handle,
 * and a subclass procedure on the wheel and strips feeds ItemMouse. Edits go straight into the
 * frame's table through Value; ShowValues then rewrites the fields and repaints the drawn items.
 * ownWrites_ keeps the page's own writes from coming back as user edits. The owner's changed
 * callback reports edits and is held back while a drag is moving.
 */
#include "colorcorrect/sector_page_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <commctrl.h>

#include "colorcorrect/resource_ids.h"
#include "colorcorrect/twelve_colour_page.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "ui/dialog_items.h"
#include "ui/item_parking.h"
#include "ui/module_resources.h"
#include "ui/tooltips.h"

namespace vq {
namespace {

constexpr UINT_PTR kPendingEntryTimer = 5003;
constexpr UINT kPendingEntryMs = 1000;
// The timer looks once a second, so an unreadable entry is replaced two to about three seconds
// after its last change.
constexpr DWORD kPendingEntryDelay = 2000;
constexpr UINT_PTR kWheelDragTimer = 5008;
constexpr UINT kWheelDragMs = 750;
// During a wheel drag a change is reported at a timer tick only if the value has stood still this
// long, so the host is not called for each mouse move.
constexpr DWORD kDragRestMs = 200;
constexpr UINT_PTR kStripTimer = 5010;
constexpr UINT kStripMs = 70;
constexpr UINT_PTR kItemSubclass = 1;
constexpr std::array<int, 4> kDraggedItems{IDC_SECTORS_WHEEL, IDC_SECTORS_LIGHTNESS,
                                           IDC_SECTORS_SATURATION, IDC_SECTORS_HUE};

// The index is the column, not the id's number; HeaderColumn and RefreshColumns both depend on
// this order.
constexpr std::array<int, kVisibleSectorColumns> kHeaderIds{
    IDC_SECTORS_COLUMN_1, IDC_SECTORS_HEADER_2, IDC_SECTORS_COLUMN_6,
    IDC_SECTORS_HEADER_4, IDC_SECTORS_COLUMN_2, IDC_SECTORS_HEADER_6};
constexpr std::array<int, kVisibleSectorColumns> kSixHeaderIds{
    IDC_SECTORS_COLUMN_1, IDC_SECTORS_COLUMN_2, IDC_SECTORS_COLUMN_3,
    IDC_SECTORS_COLUMN_4, IDC_SECTORS_COLUMN_5, IDC_SECTORS_COLUMN_6};
// The six sectors red, green, blue, cyan, magenta, yellow among the twelve hues.
constexpr std::array<int, kSixSectors> kHueOfSixSector{0, 4, 8, 6, 10, 2};
constexpr char kSixSectorLetters[] = "RGBCMY";
constexpr int kPageMargin = 10;  // pixels below the page's lowest item

// Field ids run component by component within a column: column 2, component 3 is the first id plus
// 15. Handlers undo this with / and %.
int FieldId(int column, int component) {
  return IDC_SECTORS_VALUE_FIRST + kSectorComponents * column + component;
}

COLORREF ToColorRef(const std::array<std::uint8_t, 3>& c) { return RGB(c[0], c[1], c[2]); }

void FillRect(HDC dc, const RECT& rect, COLORREF colour) {
  const GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
  ::FillRect(dc, &rect, brush.Get());
}

void Ellipse(HDC dc, WheelPoint centre, int radius, COLORREF colour) {
  const GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
  // Declared after the brush, so the selection ends first; a GDI object must not be deleted while
  // it is selected.
  const UniqueSelection selected = SelectInto(dc, brush.Get());
  const UniqueSelection pen = SelectInto(dc, GetStockObject(NULL_PEN));
  ::Ellipse(dc, centre.x - radius, centre.y - radius, centre.x + radius + 1, centre.y + radius + 1);
}

bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool ControlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

WheelGeometry GeometryOf(HWND wheel) {
  RECT client{};
  GetClientRect(wheel, &client);
  return MakeWheelGeometry(client.right, client.bottom);
}

int Distance(POINT a, WheelPoint b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return static_cast<int>(std::floor(std::sqrt(dx * dx + dy * dy) + 0.5));
}

}  // namespace

std::unique_ptr<SectorPageWindow> SectorPageWindow::Create(HWND parent, SectorPageOwner owner) {
  // The page must exist before the dialog, as Message receives its address in WM_INITDIALOG and
  // keeps it in the window; the page must therefore stay at that address.
  std::unique_ptr<SectorPageWindow> page(new SectorPageWindow(std::move(owner)));
  const HWND window = CreateDialogParamA(
      ModuleInstance(),
      MAKEINTRESOURCEA(page->Six() ? IDD_SIX_COLOUR_DIALOG : IDD_TWELVE_COLOUR_DIALOG), parent,
      DialogProc<"SectorPageProc", &SectorPageWindow::Message>,
      reinterpret_cast<LPARAM>(page.get()));
  if (window == nullptr) return nullptr;
  return page;
}

SectorPageWindow::SectorPageWindow(SectorPageOwner owner) : owner_(std::move(owner)) {
  // The state handed in may hold a sector of the larger set: 9 becomes 5 on a six-sector page.
  owner_.state->selectedSector = std::clamp(owner_.state->selectedSector, 0, Sectors() - 1);
  first_ = Six() ? 0 : owner_.state->selectedSector;
}

int SectorPageWindow::SectorOfColumn(int column) const {
  return Six() ? column : VisibleSector(first_, column);
}

std::optional<int> SectorPageWindow::HeaderColumn(int item) const {
  const auto& ids = Six() ? kSixHeaderIds : kHeaderIds;
  const auto at = std::find(ids.begin(), ids.end(), item);
  if (at == ids.end()) return std::nullopt;
  return static_cast<int>(at - ids.begin());
}

// Colours and strip steps work in the twelve hues, while values and selection keep the page's own
// numbers: cyan is sector 3 of six and hue 6.
int SectorPageWindow::HueOfSector(int sector) const {
  return Six() ? kHueOfSixSector[static_cast<std::size_t>(sector)] : sector;
}

SectorPageWindow::~SectorPageWindow() {
  // Null when the parent has already destroyed the window. Otherwise the teardown messages run
  // here, while the page's members still exist.
  if (window_ != nullptr) DestroyWindow(window_);
}

INT_PTR SectorPageWindow::Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* page = reinterpret_cast<SectorPageWindow*>(lParam);
    page->window_ = window;
    SetWindowLongPtrA(window, DWLP_USER, lParam);
  }
  auto* page = reinterpret_cast<SectorPageWindow*>(GetWindowLongPtrA(window, DWLP_USER));
  // Messages that arrive ahead of WM_INITDIALOG, such as WM_SETFONT, find no page and get the
  // default handling.
  if (page == nullptr || page->window_ != window) return FALSE;
  // The last message of the window: clearing both links keeps the destructor from destroying it
  // again and late calls from reaching the page.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, DWLP_USER, 0);
    page->window_ = nullptr;
    return FALSE;
  }
  return page->Handle(message, wParam, lParam);
}

INT_PTR SectorPageWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      owner_.presets.dialog = window_;
      AddDialogTooltips(IDD_TWELVE_COLOUR_PAGE, window_);
      for (int column = 0; column < kVisibleSectorColumns; ++column) {
        for (int component = 0; component < kSectorComponents; ++component) {
          // Six characters are enough for any 16-bit value, -32768 included.
          SendDlgItemMessageA(window_, FieldId(column, component), EM_SETLIMITTEXT, 6, 0);
        }
      }
      // Runs for the page's whole life; its ticks do nothing while pendingField_ is 0.
      SetTimer(window_, kPendingEntryTimer, kPendingEntryMs, nullptr);
      for (const int id : kDraggedItems) {
        SetWindowSubclass(GetDlgItem(window_, id),
                          Guarded<"SectorPageItemProc", &SectorPageWindow::ItemMessage, 0>::Proc,
                          kItemSubclass, reinterpret_cast<DWORD_PTR>(this));
      }
      ShowValues();
      ShowZoom();
      if (Six()) {
        RECT grid{};
        RECT below{};
        GetWindowRect(GetDlgItem(window_, IDC_SECTORS_VALUE_FIRST), &grid);
        GetWindowRect(GetDlgItem(window_, IDC_SECTORS_WHEEL), &below);
        // Measured while the value grid is still in place, before ApplyLayout can move anything;
        // it is the height that the rows below may rise.
        compactLift_ = std::max<int>(0, below.top - grid.top);
        ApplyLayout(owner_.compactLayout != nullptr && *owner_.compactLayout != 0);
      }
      // FALSE keeps the dialog manager from giving the focus to an item, which for a value field
      // would select a sector and take an undo step.
      return FALSE;
    case WM_DESTROY:
      // The child windows still exist at this point, so parked items can go back to the page.
      if (compactShown_) ApplyLayout(false);
      for (const int id : kDraggedItems) {
        RemoveWindowSubclass(GetDlgItem(window_, id),
                             Guarded<"SectorPageItemProc", &SectorPageWindow::ItemMessage, 0>::Proc,
                             kItemSubclass);
      }
      KillTimer(window_, kPendingEntryTimer);
      RemoveDialogTooltips(IDD_TWELVE_COLOUR_PAGE, window_);
      return FALSE;
    case WM_NOTIFY: {
      auto* notify = reinterpret_cast<NMHDR*>(lParam);
      if (notify == nullptr || notify->code != TTN_NEEDTEXTA) return FALSE;
      SupplyTooltipText(IDD_TWELVE_COLOUR_PAGE, window_, notify);
      return TRUE;
    }
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_DRAWITEM:
      Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kWheelDragTimer || wParam == kStripTimer) {
        DragTimer();
        return TRUE;
      }
      // The signed difference survives the wrap of GetTickCount: with a deadline of 5 and a clock
      // at 4294967290 it is -11, so not yet due.
      if (wParam == kPendingEntryTimer && pendingField_ != 0 &&
          static_cast<LONG>(GetTickCount() - pendingDeadline_) >= 0) {
        // An entry that could not be read shows the value it left, selected, with a beep.
        const int item = pendingField_;
        pendingField_ = 0;
        const int index = item - IDC_SECTORS_VALUE_FIRST;
        // FieldChanged has stored 0 for the unreadable text, so the field normally comes back
        // empty.
        WriteField(index / kSectorComponents, index % kSectorComponents);
        SendDlgItemMessageA(window_, item, EM_SETSEL, 0, -1);
        MessageBeep(MB_OK);
        if (owner_.changed) owner_.changed();
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// Hands out a reference into the frame's own table, so assigning to it edits the settings at once.
// Neither index is checked: sector must be below Sectors() and component below 6.
std::int16_t& SectorPageWindow::Value(int sector, int component) const {
  return Six() ? owner_.frame->sixColourMatrix[sector][component]
               : owner_.frame->twelveSectorTable[sector][component];
}

void SectorPageWindow::RedrawWheel() const {
  InvalidateRect(GetDlgItem(window_, IDC_SECTORS_WHEEL), nullptr, FALSE);
}

void SectorPageWindow::ToggleCompactLayout() {
  if (owner_.compactLayout == nullptr) return;
  *owner_.compactLayout = *owner_.compactLayout != 0 ? 0 : 1;
  ApplyLayout(*owner_.compactLayout != 0);
  if (owner_.resized) owner_.resized();
}

// The compact layout hides the value grid, its row labels and the link strip; the rows below
// the grid move up into its place and the page ends below its lowest item.
void SectorPageWindow::ApplyLayout(bool compact) {
  std::vector<HWND> grid;
  for (int item = IDC_SECTORS_VALUE_FIRST;
       item < IDC_SECTORS_VALUE_FIRST + kSixSectors * kSectorComponents; ++item) {
    grid.push_back(GetDlgItem(window_, item));
  }
  for (int item = IDC_SECTORS_SELECT_1; item <= IDC_SECTORS_SELECT_6; ++item) {
    grid.push_back(GetDlgItem(window_, item));
  }
  grid.push_back(GetDlgItem(window_, IDC_SECTORS_LINK));
  // Only a real change moves items; a second shift by the same lift would push the rows off their
  // places.
  if (compact != compactShown_) {
    // Parked items keep their places and are skipped by the shift.
    if (compact) {
      for (const HWND item : grid) ParkItem(item, window_, false);
      ShiftItemsBelow(window_, IDC_SECTORS_VALUE_FIRST, compactLift_);
    } else {
      // The reverse order of the compact branch: the rows move down while the grid is still
      // parked, so the fields are not shifted along.
      ShiftItemsBelow(window_, IDC_SECTORS_VALUE_FIRST, -compactLift_);
      for (const HWND item : grid) UnparkItem(item, window_, false);
    }
    compactShown_ = compact;
  }
  SetDlgItemTextA(
      window_, IDC_SECTORS_COMPACT,
      LoadModuleString(compact ? IDS_SIX_COLOUR_SHOW_VALUES : IDS_SIX_COLOUR_HIDE_VALUES).c_str());
  FitWindowToItems(window_, false, true, kPageMargin, GetParent(window_));
  InvalidateRect(window_, nullptr, TRUE);
}

void SectorPageWindow::WriteField(int column, int component) {
  const std::int16_t value = Value(SectorOfColumn(column), component);
  char text[16] = {};
  // Zero is shown as an empty field.
  if (value != 0) std::snprintf(text, sizeof text, "%d", value);
  // Setting an edit's text sends EN_CHANGE at once; Command ignores it while the count is above 0.
  // It is a count because a drag holds it raised around these writes.
  ++ownWrites_;
  SetItemTextIfChanged(window_, FieldId(column, component), text);
  --ownWrites_;
}

void SectorPageWindow::ShowValues() {
  for (int column = 0; column < kVisibleSectorColumns; ++column) {
    for (int component = 0; component < kSectorComponents; ++component) {
      WriteField(column, component);
    }
  }
  RefreshColumns();
}

void SectorPageWindow::RefreshColumns() {
  // Six of the twelve columns are visible, so the arrows tell of selected sectors scrolled out on
  // either side.
  if (!Six()) {
    const HiddenSelection hidden = HiddenSelected(first_, owner_.state->sectorSelection);
    SetDlgItemTextA(window_, IDC_SECTORS_HIDDEN_LEFT, hidden.left ? "<" : "");
    SetDlgItemTextA(window_, IDC_SECTORS_HIDDEN_RIGHT, hidden.right ? ">" : "");
  }
  const auto& headers = Six() ? kSixHeaderIds : kHeaderIds;
  for (int column = 0; column < kVisibleSectorColumns; ++column) {
    InvalidateRect(GetDlgItem(window_, headers[static_cast<std::size_t>(column)]), nullptr, FALSE);
    InvalidateRect(GetDlgItem(window_, IDC_SECTORS_SELECT_ALONE_1 + column), nullptr, FALSE);
  }
  // These are drawn from the selected sector or the link flag, so a new selection has to repaint
  // them too.
  for (const int item : {IDC_SECTORS_WHEEL, IDC_SECTORS_LINK, IDC_SECTORS_LIGHTNESS,
                         IDC_SECTORS_SATURATION, IDC_SECTORS_HUE}) {
    InvalidateRect(GetDlgItem(window_, item), nullptr, FALSE);
  }
}

void SectorPageWindow::ShowZoom() {
  static constexpr std::array<const char*, 5> kLabels{"0.25x", "0.5x", "1x", "2x", "4x"};
  const std::int32_t step = ZoomStepOfFullScale(owner_.state->wheelFullScale);
  SetDlgItemTextA(window_, IDC_SECTORS_ZOOM_LABEL,
                  step >= 0 && step < 5 ? kLabels[static_cast<std::size_t>(step)] : "");
  InvalidateRect(GetDlgItem(window_, IDC_SECTORS_WHEEL), nullptr, FALSE);
}

void SectorPageWindow::SelectSector(int sector, bool add) {
  SelectiveColourState& s = *owner_.state;
  auto& selection = s.sectorSelection;
  const int selected = static_cast<int>(std::count(selection.begin(), selection.end(), 1));
  // Nothing to do when the sector leads already and is either alone or being added. Without add a
  // group collapses: with 2 and 5 selected and 5 leading, picking 5 leaves 5 alone.
  if (sector == s.selectedSector && (selected < 2 || add)) return;
  if (!add) selection.fill(0);
  selection[static_cast<std::size_t>(sector)] = 1;
  s.selectedSector = sector;
  RefreshColumns();
}

void SectorPageWindow::ClickSelectButton(int column) {
  SelectiveColourState& s = *owner_.state;
  const int sector = SectorOfColumn(column);
  if (ShiftHeld()) {
    auto& flag = s.sectorSelection[static_cast<std::size_t>(sector)];
    const int selected =
        static_cast<int>(std::count(s.sectorSelection.begin(), s.sectorSelection.end(), 1));
    // Shift toggles the sector, but the last one selected cannot be switched off.
    if (flag == 0 || selected > 1) flag = flag != 0 ? 0 : 1;
    // The leading sector must itself be selected; if it was just cleared, the lowest one left
    // takes over.
    if (s.sectorSelection[static_cast<std::size_t>(s.selectedSector)] == 0) {
      const auto one = std::find(s.sectorSelection.begin(), s.sectorSelection.end(), 1);
      if (one != s.sectorSelection.end()) {
        s.selectedSector = static_cast<int>(one - s.sectorSelection.begin());
      }
    }
    RefreshColumns();
    return;
  }
  s.sectorSelection.fill(0);
  s.sectorSelection[static_cast<std::size_t>(sector)] = 1;
  s.selectedSector = sector;
  // A focus change comes back as EN_SETFOCUS, which takes the undo step; SelectSector then finds
  // the sector already set and returns.
  SetFocus(GetDlgItem(window_, FieldId(column, 0)));
  RefreshColumns();
}

void SectorPageWindow::SelectAllSectors() {
  std::fill_n(owner_.state->sectorSelection.begin(), Sectors(), std::uint8_t{1});
  RefreshColumns();
}

void SectorPageWindow::PickHue(double hueFraction) {
  PickSector(Six() ? SixSectorOfHue(hueFraction) : SectorOfHue(hueFraction));
}

void SectorPageWindow::PickSector(int sector) {
  SelectSector(sector, false);
  if (Six()) {
    SetFocus(GetDlgItem(window_, FieldId(sector, 0)));
    return;
  }
  if (!ColumnOfSector(first_, sector)) {
    // A sector out of view is brought to the third column, two after the new first.
    first_ = VisibleSector(sector, -2);
    ShowValues();
  }
  if (const std::optional<int> column = ColumnOfSector(first_, sector)) {
    SetFocus(GetDlgItem(window_, FieldId(*column, 0)));
  }
}

void SectorPageWindow::Reset(bool all) {
  SelectiveColourState& s = *owner_.state;
  if (all) {
    s.wheelFullScale = 50;
    ShowZoom();
  }
  for (int sector = 0; sector < Sectors(); ++sector) {
    if (!all && s.sectorSelection[static_cast<std::size_t>(sector)] == 0) continue;
    for (int component = 0; component < kSectorComponents; ++component) {
      Value(sector, component) = 0;
    }
  }
  ShowValues();
  if (owner_.changed) owner_.changed();
}

void SectorPageWindow::FieldChanged(int item) {
  const int index = item - IDC_SECTORS_VALUE_FIRST;
  const int column = index / kSectorComponents;
  const int component = index % kSectorComponents;
  const int sector = SectorOfColumn(column);
  // Typing works on one sector, so a group selected with Shift shrinks to this one.
  SelectSector(sector, false);
  char text[32] = {};
  GetDlgItemTextA(window_, item, text, sizeof text);
  const std::optional<std::int16_t> value = ParseSectorValue(text);
  // Unreadable text counts as 0 in the frame straight away; the field keeps the text until the
  // pending timer replaces it.
  Value(sector, component) = value.value_or(0);
  if (value) {
    // Readable text in the same field cancels the wait; each further unreadable change starts it
    // again.
    if (pendingField_ == item) pendingField_ = 0;
  } else {
    pendingField_ = item;
    pendingDeadline_ = GetTickCount() + kPendingEntryDelay;
  }
  InvalidateRect(GetDlgItem(window_, IDC_SECTORS_WHEEL), nullptr, FALSE);
  if (owner_.changed) owner_.changed();
}

void SectorPageWindow::StepStrip(int item) {
  // The lower half steps up, the upper half down; Shift takes ten at a time.
  int step = drag_.lowerHalf ? 1 : -1;
  if (ShiftHeld()) step *= 10;
  const SectorStrip kind = item == IDC_SECTORS_LIGHTNESS    ? SectorStrip::Lightness
                           : item == IDC_SECTORS_SATURATION ? SectorStrip::Saturation
                                                            : SectorStrip::Hue;
  for (int sector = 0; sector < Sectors(); ++sector) {
    if (owner_.state->sectorSelection[static_cast<std::size_t>(sector)] == 0) continue;
    // StepSector gets the six components as one block beginning at the sector's component 0, so
    // they have to stay adjacent in the table.
    StepSector(kind, HueOfSector(sector), step,
               SectorValues6(&Value(sector, 0), kSectorComponents));
  }
  ShowValues();
  // The host is not called for each step; EndDrag reports the whole hold once.
  drag_.due = true;
}

LRESULT SectorPageWindow::ItemMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR page) {
  auto* self = reinterpret_cast<SectorPageWindow*>(page);
  if (self != nullptr && self->ItemMouse(item, message, lParam)) return 0;
  return DefSubclassProc(item, message, wParam, lParam);
}

bool SectorPageWindow::ItemMouse(HWND item, UINT message, LPARAM lParam) {
  // Sign-extended, as a captured mouse may be left of or above the item: 0xFFFF means -1.
  const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  const int id = GetDlgCtrlID(item);
  switch (message) {
    case WM_LBUTTONDOWN:
    // A double click counts as a second press, so quick clicks on a strip each take a step.
    case WM_LBUTTONDBLCLK: {
      if (owner_.takeUndo) owner_.takeUndo();
      SetCapture(item);
      // Stays raised for the whole drag and is lowered by EndDrag, or below when the press hit
      // nothing.
      ++ownWrites_;
      if (id == IDC_SECTORS_WHEEL) {
        StartWheelDrag(item, at);
        if (drag_.mode == DragMode::None) {
          --ownWrites_;
          // The mode is still None, so the WM_CAPTURECHANGED this sends is ignored and the count
          // is not lowered twice.
          ReleaseCapture();
          return true;
        }
        SetTimer(window_, kWheelDragTimer, kWheelDragMs, nullptr);
      } else {
        RECT client{};
        GetClientRect(item, &client);
        drag_ = Drag{};
        drag_.mode = DragMode::Strip;
        drag_.strip = id;
        drag_.lowerHalf = at.y >= client.bottom / 2;
        // The first step comes at once, the next ones from the timer while the button is held.
        StepStrip(id);
        SetTimer(window_, kStripTimer, kStripMs, nullptr);
      }
      return true;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() != item || drag_.mode == DragMode::None) return false;
      if (drag_.mode != DragMode::Strip) MoveWheelDrag(item, at);
      return true;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // ReleaseCapture after EndDrag sends WM_CAPTURECHANGED into this same case; the mode, None
      // by then, stops a second EndDrag from lowering ownWrites_ again.
      if (drag_.mode == DragMode::None) return false;
      EndDrag();
      if (message == WM_LBUTTONUP && GetCapture() == item) ReleaseCapture();
      return true;
    default:
      return false;
  }
}

void SectorPageWindow::StartWheelDrag(HWND wheel, POINT at) {
  const WheelGeometry g = GeometryOf(wheel);
  const int sector = owner_.state->selectedSector;
  drag_ = Drag{};
  // Ctrl turns the link setting round for this drag: linked becomes single, single becomes linked.
  drag_.link = owner_.state->linkComponents != ControlHeld();
  for (int c = 0; c < kSectorComponents; ++c) {
    drag_.startValues[static_cast<std::size_t>(c)] = Value(sector, c);
  }
  // Records what MoveWheelDrag later hands to DragValue: the origin, the direction away from it,
  // the sign and the starting value. The direction is brought below 360, so 240 + 180 becomes 60.
  const auto start = [&](DragMode mode, int component, int sign, WheelPoint origin, int direction) {
    drag_.mode = mode;
    drag_.component = component;
    drag_.sign = sign;
    drag_.origin = {origin.x, origin.y};
    drag_.direction = direction % 360;
    drag_.startValue = Value(sector, component);
  };
  // A value handle first, then a rim dot, then the centre dot.
  for (int c = 0; c < kSectorComponents; ++c) {
    const std::optional<WheelLine> line =
        ComponentLine(g, c, Value(sector, c), owner_.state->wheelFullScale);
    if (!line) continue;
    // PtInRect leaves out the right and bottom edges, so + 2 takes in one pixel more than the
    // drawn handle on those sides.
    const RECT hit{line->to.x - g.handle, line->to.y - g.handle, line->to.x + g.handle + 2,
                   line->to.y + g.handle + 2};
    if (!PtInRect(&hit, at)) continue;
    const int angle = ComponentAngle(c);
    // Values from 0 up are dragged outward from the centre, negative ones inward from the rim dot,
    // so origin and direction follow the sign.
    if (Value(sector, c) >= 0) {
      start(DragMode::Handle, c, 1, g.centre, angle);
    } else {
      start(DragMode::Handle, c, -1, PolarPoint(g.centre, g.radius - g.dot, angle), angle + 180);
    }
    return;
  }
  for (int c = 0; c < kSectorComponents; ++c) {
    const int angle = ComponentAngle(c);
    const WheelPoint rim = PolarPoint(g.centre, g.radius - g.dot, angle);
    if (Distance(at, rim) <= g.dot) {
      // A rim dot works inward with sign -1, even if the component holds a positive value.
      start(DragMode::RimDot, c, -1, rim, angle + 180);
      return;
    }
  }
  if (Distance(at, g.centre) <= g.dot) {
    start(DragMode::CentreDot, kCompR, 1, g.centre, 0);
    // No component is chosen yet; -1 keeps the first move from restoring one.
    drag_.component = -1;
  }
}

void SectorPageWindow::SetDragValue(int component, std::int16_t value) {
  const int sector = owner_.state->selectedSector;
  bool changed = false;
  for (int c = 0; c < kSectorComponents; ++c) {
    if (!drag_.link && c != component) continue;
    if (Value(sector, c) != value) changed = true;
    Value(sector, c) = value;
  }
  // Moves that change no value cause no redraw and leave the rest time running.
  if (!changed) return;
  ShowValues();
  drag_.due = true;
  drag_.lastChange = GetTickCount();
}

void SectorPageWindow::MoveWheelDrag(HWND wheel, POINT at) {
  const WheelGeometry g = GeometryOf(wheel);
  const WheelPoint cursor{at.x, at.y};
  const std::int32_t scale = owner_.state->wheelFullScale;
  if (drag_.mode == DragMode::CentreDot) {
    // The direction from the centre picks the component; the one left gets its value back.
    static constexpr std::array<int, 6> kBySextant{kCompR, kCompY, kCompG, kCompC, kCompB, kCompM};
    const int angle = PointAngle(g.centre, cursor);
    // Each component owns 60 degrees centred on a multiple of 60: 340 and 10 both pick R, 45 picks
    // Y.
    const int component = kBySextant[static_cast<std::size_t>(((angle + 30) % 360) / 60)];
    if (component != drag_.component && drag_.component >= 0) {
      // startValues was filled when the drag began, so an unlinked drag that passes across a
      // component leaves no trace in it.
      Value(owner_.state->selectedSector, drag_.component) =
          drag_.startValues[static_cast<std::size_t>(drag_.component)];
    }
    drag_.component = component;
    // Clamped at 0: negative values come from the rim dots and handles.
    const std::int16_t value = std::max<std::int16_t>(
        0, DragValue(g, g.centre, ComponentAngle(component), 1, cursor, scale, 0));
    SetDragValue(component, value);
    return;
  }
  const WheelPoint origin{drag_.origin.x, drag_.origin.y};
  SetDragValue(drag_.component,
               DragValue(g, origin, drag_.direction, drag_.sign, cursor, scale, drag_.startValue));
}

void SectorPageWindow::DragTimer() {
  if (drag_.mode == DragMode::Strip) {
    // The held strip steps again while the cursor stays in the same half.
    const HWND strip = GetDlgItem(window_, drag_.strip);
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(strip, &cursor);
    RECT client{};
    GetClientRect(strip, &client);
    const bool inside = PtInRect(&client, cursor) != FALSE;
    // lowerHalf is fixed at the press: leaving that half only pauses the steps, and coming back
    // resumes them.
    if (inside && (cursor.y >= client.bottom / 2) == drag_.lowerHalf &&
        (GetKeyState(VK_LBUTTON) & 0x8000) != 0) {
      StepStrip(drag_.strip);
    }
    return;
  }
  if (drag_.due && GetTickCount() - drag_.lastChange >= kDragRestMs) {
    // Cleared before the call, so EndDrag does not report the same change again.
    drag_.due = false;
    if (owner_.changed) owner_.changed();
  }
}

void SectorPageWindow::EndDrag() {
  KillTimer(window_, kWheelDragTimer);
  KillTimer(window_, kStripTimer);
  const bool due = drag_.due;
  drag_ = Drag{};
  --ownWrites_;
  RefreshColumns();
  if (due && owner_.changed) owner_.changed();
}

void SectorPageWindow::Command(int item, int code) {
  if (item >= IDC_SECTORS_VALUE_FIRST &&
      item < IDC_SECTORS_VALUE_FIRST + kVisibleSectorColumns * kSectorComponents) {
    if (code == EN_CHANGE && ownWrites_ == 0) FieldChanged(item);
    if (code == EN_SETFOCUS) {
      const int column = (item - IDC_SECTORS_VALUE_FIRST) / kSectorComponents;
      SelectSector(SectorOfColumn(column), ShiftHeld());
      // The undo step is taken on entering a field, before typing changes anything; SelectSector
      // touches no values, so it may run first.
      if (owner_.takeUndo) owner_.takeUndo();
    }
    return;
  }
  if (const std::optional<int> column = HeaderColumn(item)) {
    if (owner_.takeUndo) owner_.takeUndo();
    ShowColourPresetMenu(owner_.presets, SectorOfColumn(*column));
    return;
  }
  if (item >= kColourPresetCommandFirst && item <= kColourPresetCommandLast) {
    (void)RunColourPresetCommand(owner_.presets, item);
    return;
  }
  if (item >= IDC_SECTORS_SELECT_ALONE_1 && item <= IDC_SECTORS_SELECT_ALONE_6) {
    ClickSelectButton(item - IDC_SECTORS_SELECT_ALONE_1);
    return;
  }
  switch (item) {
    case IDC_SECTORS_SCROLL_LEFT:
    case IDC_SECTORS_SCROLL_RIGHT:
      if (Six()) break;
      first_ = VisibleSector(first_, item == IDC_SECTORS_SCROLL_LEFT ? -1 : 1);
      ShowValues();
      break;
    case IDC_SECTORS_ZOOM_OUT:
    case IDC_SECTORS_ZOOM_IN: {
      const std::int32_t step = ZoomStepOfFullScale(owner_.state->wheelFullScale);
      const std::int32_t next = std::clamp(step + (item == IDC_SECTORS_ZOOM_IN ? 1 : -1), 0, 4);
      owner_.state->wheelFullScale = FullScaleOfZoomStep(next);
      ShowZoom();
      break;
    }
    case IDC_SECTORS_COMPACT:
      if (Six()) ToggleCompactLayout();
      break;
    case IDC_SECTORS_LINK:
      owner_.state->linkComponents = !owner_.state->linkComponents;
      InvalidateRect(GetDlgItem(window_, IDC_SECTORS_LINK), nullptr, FALSE);
      break;
    default:
      break;
  }
}

void SectorPageWindow::Draw(const DRAWITEMSTRUCT& item) const {
  const HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  const int id = static_cast<int>(item.CtlID);
  const SelectiveColourState& s = *owner_.state;
  if (id == IDC_SECTORS_WHEEL) {
    DrawWheel(item);
    return;
  }
  if (const std::optional<int> column = HeaderColumn(id)) {
    const int sector = SectorOfColumn(*column);
    FillRect(dc, r, ToColorRef(SectorDisplayColour(HueOfSector(sector), 1.0)));
    char label[4] = {Six() ? kSixSectorLetters[sector] : static_cast<char>('a' + sector), '\0'};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT text = r;
    DrawTextA(dc, label, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &r);
    return;
  }
  if (id >= IDC_SECTORS_SELECT_ALONE_1 && id <= IDC_SECTORS_SELECT_ALONE_6) {
    const int sector = SectorOfColumn(id - IDC_SECTORS_SELECT_ALONE_1);
    const bool on = s.sectorSelection[static_cast<std::size_t>(sector)] != 0;
    FillRect(dc, r, on ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNFACE));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    return;
  }
  if (id == IDC_SECTORS_LINK) {
    FillRect(dc, r, s.linkComponents ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNFACE));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    return;
  }
  // A strip: the selected sector's colour changing from top to bottom.
  const int sector = HueOfSector(s.selectedSector);
  const int neighbour = Six() ? 2 : 1;  // hues apart of the sectors beside it
  const int height = std::max<int>(1, r.bottom - r.top);
  for (int y = r.top; y < r.bottom; ++y) {
    // Runs from 0 on the top line to just under 1 on the last, so the offset below stays within -1
    // to 1.
    const double t = static_cast<double>(y - r.top) / height;
    std::array<std::uint8_t, 3> c{};
    if (id == IDC_SECTORS_SATURATION) {
      c = SectorDisplayColour(sector, t);
    } else if (id == IDC_SECTORS_LIGHTNESS) {
      const auto full = SectorDisplayColour(sector, 1.0);
      // Full colour at the top, fading to about a fifth of it at the bottom: 200 halfway down
      // gives 120.
      for (int i = 0; i < 3; ++i) c[i] = static_cast<std::uint8_t>(full[i] * (1.0 - 0.8 * t));
    } else {
      const int offset = static_cast<int>(t * 3.0) - 1;
      c = SectorDisplayColour(VisibleSector(sector, offset * neighbour), 1.0);
    }
    const RECT line{r.left, y, r.right, y + 1};
    FillRect(dc, line, ToColorRef(c));
  }
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

void SectorPageWindow::DrawWheel(const DRAWITEMSTRUCT& item) const {
  const HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  const SelectiveColourState& s = *owner_.state;
  const int sector = s.selectedSector;
  const int hue = HueOfSector(sector);
  FillRect(dc, r, GetSysColor(COLOR_MENU));
  WheelGeometry wheel = MakeWheelGeometry(r.right - r.left, r.bottom - r.top);
  // The geometry counts from 0,0, so it is moved to the item's rectangle; mouse handling uses
  // client coordinates and needs no move.
  wheel.centre.x += r.left;
  wheel.centre.y += r.top;
  Ellipse(dc, wheel.centre, wheel.radius, ToColorRef(SectorDisplayColour(hue, 0.3)));
  Ellipse(dc, wheel.centre, wheel.dot, ToColorRef(SectorDisplayColour(hue, 1.0)));
  static constexpr std::array<int, kSectorComponents> kDotSectors{0, 4, 8, 6, 10, 2};
  for (int component = 0; component < kSectorComponents; ++component) {
    const WheelPoint rim =
        PolarPoint(wheel.centre, wheel.radius - wheel.dot, ComponentAngle(component));
    Ellipse(dc, rim, wheel.dot,
            ToColorRef(SectorDisplayColour(kDotSectors[static_cast<std::size_t>(component)], 1.0)));
  }
  // A second pass, so that lines and handles lie above all the dots.
  for (int component = 0; component < kSectorComponents; ++component) {
    const std::optional<WheelLine> line =
        ComponentLine(wheel, component, Value(sector, component), s.wheelFullScale);
    if (!line) continue;
    const GdiObject<HPEN> pen(CreatePen(line->dotted ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0)));
    const UniqueSelection selected = SelectInto(dc, pen.Get());
    MoveToEx(dc, line->from.x, line->from.y, nullptr);
    LineTo(dc, line->to.x, line->to.y);
    Ellipse(dc, line->to, wheel.handle, RGB(0, 0, 0));
  }
}

}  // namespace vq
