// The light table's two toolbars and their button states, the tab pages on the left, the
// placement of every control at each size of the window with its minimum size, and the
// floating windows hidden while the light table is in front.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/file_copy.h"
#include "core/module_instance.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/overview_pane.h"
#include "lighttable/resource_ids.h"
#include "lighttable/splitter_pane.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "ui/module_resources.h"

namespace vq {

namespace {

// How a toolbar button reacts to a click; StyleOf turns it into the control's own style bits,
// which depend on the common controls version for DropDown.
enum class ButtonStyle : std::uint8_t { Button, Check, DropDown };

// One row of a button table. `command` is the id the button sends and the key for later state
// changes, `image` the index into the toolbar's strip. `separatorAfter` takes effect only when
// another row follows, because CreateToolbar adds the gap just before the next button.
struct ToolbarButton {
  int command;
  bool separatorAfter;
  int image;
  ButtonStyle style;
};

// The rows stand in display order, while the image indices follow the strip: the preview button is
// fifth but draws picture 11. The indices run from 0 to 12, so the strips must hold 13 pictures.
constexpr std::array kLeftButtons = {
    ToolbarButton{IDC_LIGHT_TABLE_ALBUM_MENU, false, 0, ButtonStyle::DropDown},
    ToolbarButton{IDC_LIGHT_TABLE_PRINT, true, 1, ButtonStyle::DropDown},
    ToolbarButton{IDC_LIGHT_TABLE_SHOW_OVERVIEW, false, 2, ButtonStyle::Check},
    ToolbarButton{IDC_LIGHT_TABLE_SHOW_ALBUM, false, 3, ButtonStyle::Check},
    ToolbarButton{IDC_LIGHT_TABLE_PREVIEW_MENU, false, 11, ButtonStyle::DropDown},
    ToolbarButton{IDC_LIGHT_TABLE_THUMBNAIL_SIZE, false, 4, ButtonStyle::DropDown},
    ToolbarButton{IDC_LIGHT_TABLE_SORT, true, 5, ButtonStyle::DropDown},
    ToolbarButton{IDC_LIGHT_TABLE_SEARCH, true, 6, ButtonStyle::Button},
    ToolbarButton{IDC_LIGHT_TABLE_MARK, false, 7, ButtonStyle::Check},
    ToolbarButton{IDC_LIGHT_TABLE_ROTATE, false, 8, ButtonStyle::Button},
    ToolbarButton{IDC_LIGHT_TABLE_FLIP, false, 9, ButtonStyle::Button},
    ToolbarButton{IDC_LIGHT_TABLE_IPTC, false, 12, ButtonStyle::Button},
    ToolbarButton{IDC_LIGHT_TABLE_EXIF, false, 10, ButtonStyle::Button},
};

// Images 0 to 3 index the right strip, not the left one. RightButtons may take the close entry
// out, so code that needs the actual set goes through that function.
constexpr std::array kRightButtons = {
    ToolbarButton{IDC_LIGHT_TABLE_MOVIE, false, 3, ButtonStyle::Button},
    ToolbarButton{IDC_LIGHT_TABLE_JOB_MANAGER, false, 0, ButtonStyle::Button},
    ToolbarButton{IDC_LIGHT_TABLE_CLOSE, true, 1, ButtonStyle::Button},
    ToolbarButton{IDC_LIGHT_TABLE_DELETE, false, 2, ButtonStyle::DropDown},
};

// Width and height of one picture; the image lists cut their strips by it, so a strip for 13
// buttons is 13 * 26 = 338 pixels wide.
constexpr int kImageSide = 26;
constexpr int kButtonWidth = 32;
constexpr int kButtonHeight = 36;
constexpr int kPadding = 8;
constexpr int kToolbarTop = 4;
// Used both by RelayoutLightTable for the right edge and by MinimumTrackSize for the least width;
// the two must agree or the toolbars could overlap at the minimum size.
constexpr int kRightMargin = 20;
constexpr int kEdgeGap = 4;
constexpr int kTabGap = 10;
constexpr int kListGap = 8;
// Version 5.80, with the major number in the upper 16 bits and the minor in the lower: 5 * 65536 +
// 80 = 327760. From it on the control knows BTNS_WHOLEDROPDOWN.
constexpr unsigned long kWholeDropDownVersion = 5 * 65536 + 80;

// The right table without the close button where the light table stands in for the main
// window: the button's separator goes to the entry before it.
std::vector<ToolbarButton> RightButtons() {
  // The constant table is copied because the entries may be changed and removed below.
  std::vector<ToolbarButton> buttons(kRightButtons.begin(), kRightButtons.end());
  const LightTableShell& shell = LightTableShellOf();
  // An unset service counts as "no", and calling an empty std::function would throw, so it is
  // tested before the call.
  if (!shell.opensInPlaceOfMainWindow || !shell.opensInPlaceOfMainWindow()) return buttons;
  const auto close = std::find_if(buttons.begin(), buttons.end(), [](const ToolbarButton& b) {
    return b.command == IDC_LIGHT_TABLE_CLOSE;
  });
  // std::prev needs an entry before the close button, hence the test against begin(). With the
  // present table the job manager entry inherits the separator, which then still stands in front
  // of the delete button.
  if (close != buttons.begin() && close != buttons.end()) {
    std::prev(close)->separatorAfter = close->separatorAfter;
  }
  if (close != buttons.end()) buttons.erase(close);
  return buttons;
}

// With BTNS_WHOLEDROPDOWN a click anywhere on the button opens its menu. Older controls get
// BTNS_DROPDOWN, where the arrow is a part of its own and the button's face sends an ordinary
// command. BTNS_AUTOSIZE lets each button take its width from its content, which is why the
// toolbar's width has to be measured afterwards.
BYTE StyleOf(ButtonStyle style, bool wholeDropDown) {
  switch (style) {
    case ButtonStyle::Check:
      return BTNS_CHECK | BTNS_AUTOSIZE;
    case ButtonStyle::DropDown:
      return (wholeDropDown ? BTNS_WHOLEDROPDOWN : BTNS_DROPDOWN) | BTNS_AUTOSIZE;
    case ButtonStyle::Button:
    default:
      return BTNS_BUTTON | BTNS_AUTOSIZE;
  }
}

// Makes one toolbar and returns its width: the right edge of its last button.
int CreateToolbar(HWND window, std::span<const ToolbarButton> buttons, const RECT& rect, int id,
                  HIMAGELIST images, HIMAGELIST hot) {
  // CCS_NORESIZE and CCS_NOPARENTALIGN stop the toolbar from docking itself at the parent's top
  // over its full width; without them the given rectangle and the later moves would not hold.
  const HWND bar =
      CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                      WS_CHILD | WS_VISIBLE | TBSTYLE_REGISTERDROP | TBSTYLE_FLAT |
                          TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE,
                      rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(), nullptr);
  if (bar == nullptr) return 0;
  // The structure size must be told before the first button is added, since the control reads its
  // layout version from it. The picture and button sizes also come before the buttons.
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(kImageSide, kImageSide));
  SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(kButtonWidth, kButtonHeight));
  SendMessageA(bar, TB_SETPADDING, 0, MAKELPARAM(kPadding, kPadding));
  // Without pictures the bar stays as an empty child and the width is 0, so the caller shrinks it
  // to nothing. The hot list is optional, and the right toolbar has none.
  if (images == nullptr) return 0;
  // The control borrows the image lists and does not free them; the session's members must keep
  // them alive as long as the toolbar uses them.
  SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  if (hot != nullptr) SendMessageA(bar, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(hot));
  SendMessageA(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  const bool whole = GetDllVersion("comctl32.dll") >= kWholeDropDownVersion;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // The separator is an item of its own and shifts the indices of the buttons after it. Buttons
    // are therefore addressed by command id elsewhere, not by their place in the table.
    if (i > 0 && buttons[i - 1].separatorAfter) {
      TBBUTTON separator{};
      separator.fsStyle = BTNS_SEP;
      separator.fsState = TBSTATE_ENABLED;
      SendMessageA(bar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&separator));
    }
    TBBUTTON button{};
    button.iBitmap = buttons[i].image;
    button.idCommand = buttons[i].command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = StyleOf(buttons[i].style, whole);
    SendMessageA(bar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
  }
  const auto count = static_cast<int>(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
  RECT last{};
  // TB_GETITEMRECT takes an index, and the count includes separators. The last item is a real
  // button, since separators are added only ahead of one, so its right edge is the used width.
  if (count <= 0 || !SendMessageA(bar, TB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last)))
    return 0;
  return last.right;
}

// Loads a strip bitmap and cuts it into pictures of kImageSide; pixels of the `mask` colour become
// transparent. The list keeps its own copy, so the bitmap is released on return. A failure at any
// step gives an empty list, which CreateToolbar receives as null.
UniqueImageList LoadStrip(int bitmapId, UINT flags, int initial, int grow, COLORREF mask) {
  UniqueImageList list(ImageList_Create(kImageSide, kImageSide, flags | ILC_MASK, initial, grow));
  GdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(
      LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, 0)));
  if (!list || !bitmap) return UniqueImageList();
  if (ImageList_AddMasked(list.Get(), bitmap.Get(), mask) < 0) return UniqueImageList();
  return list;
}

// The control's rectangle in the client coordinates of `window`, the form MoveItemTo expects. A
// missing control gives an empty rectangle at the origin.
RECT ItemRect(HWND window, int id) {
  RECT r{};
  const HWND item = GetDlgItem(window, id);
  if (item == nullptr) return r;
  GetWindowRect(item, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Moves without repainting and then marks just the control as dirty. The area it uncovers on the
// parent is not invalidated here; OnSized redraws the whole window after its layout.
void MoveItemTo(HWND window, int id, const RECT& r) {
  const HWND item = GetDlgItem(window, id);
  if (item == nullptr) return;
  MoveWindow(item, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  InvalidateRect(item, nullptr, FALSE);
}

int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

}  // namespace

// Loads the pictures first, since the toolbars refer to them, then makes both bars with a
// provisional width of 200 and sets the real one once the buttons have been measured. The overview
// control gives the horizontal limits, so it must already exist in the dialog.
void LightTableSession::CreateToolbars() {
  normalImages = LoadStrip(IDB_LIGHT_TABLE_LEFT_TOOLS, ILC_COLOR24, 13, 5, RGB(0xC0, 0xC0, 0xC0));
  hotImages = LoadStrip(IDB_LIGHT_TABLE_LEFT_TOOLS_HOT, ILC_COLOR8, 13, 5, RGB(0xEC, 0xEC, 0xEC));
  rightImages = LoadStrip(IDB_LIGHT_TABLE_RIGHT_TOOLS, ILC_COLOR24, 4, 2, RGB(0xC3, 0xC3, 0xC3));
  auto logo = reinterpret_cast<HBITMAP>(
      LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(IDB_LIGHT_TABLE_LOGO), IMAGE_BITMAP, 0, 0, 0));
  // The static takes the new picture and hands back the one it had, which goes.
  GdiObject<HBITMAP> former(reinterpret_cast<HBITMAP>(SendDlgItemMessageA(
      window, IDC_LIGHT_TABLE_LOGO, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo))));
  // The static does not free a bitmap it was given, so the session keeps ownership for as long as
  // the picture is shown.
  logoBitmap.Reset(logo);

  const RECT overviewRect = ItemRect(window, IDC_LIGHT_TABLE_OVERVIEW);
  RECT left{overviewRect.left, kToolbarTop, overviewRect.left + 200, kToolbarTop + kButtonHeight};
  const int leftWidth = CreateToolbar(window, kLeftButtons, left, IDC_LIGHT_TABLE_LEFT_TOOLBAR,
                                      normalImages.Get(), hotImages.Get());
  const std::vector<ToolbarButton> right = RightButtons();
  RECT rightRect{overviewRect.right - 200, kToolbarTop, overviewRect.right,
                 kToolbarTop + kButtonHeight};
  const int rightWidth = CreateToolbar(window, right, rightRect, IDC_LIGHT_TABLE_RIGHT_TOOLBAR,
                                       rightImages.Get(), nullptr);
  // The left bar grows from the overview's left edge, the right bar is set back from its right
  // edge: with the overview ending at 800 and a measured width of 140, the right bar starts at
  // 660.
  SetWindowPos(GetDlgItem(window, IDC_LIGHT_TABLE_LEFT_TOOLBAR), nullptr, left.left, left.top,
               leftWidth, kButtonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(GetDlgItem(window, IDC_LIGHT_TABLE_RIGHT_TOOLBAR), nullptr,
               overviewRect.right - rightWidth, rightRect.top, rightWidth, kButtonHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets the whole state of one button. `checked` wins over `enabled`, so a checked button can be
// clicked even when `enabled` is false; with neither, the button has no enabled bit and shows
// greyed.
void LightTableSession::SetToolbarButtonState(int toolbarId, int command, bool checked,
                                              bool enabled) {
  const HWND bar = GetDlgItem(window, toolbarId);
  if (bar == nullptr) return;
  const BYTE state = checked   ? TBSTATE_ENABLED | TBSTATE_CHECKED
                     : enabled ? TBSTATE_ENABLED
                               : TBSTATE_INDETERMINATE;
  // The state is written only when it differs, which spares needless repainting as this runs for
  // all buttons at each update. A command the bar lacks, such as a removed close button, changes
  // nothing.
  if (static_cast<BYTE>(SendMessageA(bar, TB_GETSTATE, command, 0)) != state) {
    SendMessageA(bar, TB_SETSTATE, command, MAKELPARAM(state, 0));
  }
}

// Derives the button flags from the grids and the preview mode, keeps them in `toolbar` and passes
// them to both bars. It does nothing until the panes exist. Either grid pointer may be null, so
// each is tested before its items or selection are read.
void LightTableSession::UpdateToolbarStates() {
  if (!PanesMade()) return;
  ToolbarStates t;
  ThumbnailGridPane* const albumGrid = AlbumGrid();
  ThumbnailGridPane* const overviewGrid = OverviewGrid();
  t.albumHasItems = albumGrid != nullptr && albumGrid->GetFirstItem() != nullptr;
  t.albumSelection = albumGrid != nullptr && albumGrid->CountSelected() > 0;
  t.overviewSelection = overviewGrid != nullptr && overviewGrid->CountSelected() > 0;
  // Any album selection allows turning, but a selection in the overview alone must consist of JPEG
  // files. The overview pointer needs no test here, because overviewSelection is true only when it
  // is not null.
  t.rotating = t.albumSelection || (t.overviewSelection && overviewGrid->SelectionIsAllJpeg());
  t.information = (t.albumSelection && previewMode != PreviewMode::InAlbum) ||
                  (t.overviewSelection && previewMode != PreviewMode::InOverview);
  // A grid whose place the preview has taken must not drive the commands: with the preview in the
  // album, the album's flags go off, and turning with them, whatever the overview has selected.
  if (previewMode == PreviewMode::InAlbum) {
    t.albumHasItems = t.rotating = t.albumSelection = false;
  } else if (previewMode == PreviewMode::InOverview) {
    t.overviewSelection = false;
  }
  toolbar = t;

  constexpr int L = IDC_LIGHT_TABLE_LEFT_TOOLBAR;
  SetToolbarButtonState(L, IDC_LIGHT_TABLE_ALBUM_MENU, false, t.albumMenu);
  SetToolbarButtonState(L, IDC_LIGHT_TABLE_PRINT, false, true);
  SetToolbarButtonState(L, IDC_LIGHT_TABLE_SHOW_OVERVIEW, OverviewShown(), true);
  SetToolbarButtonState(L, IDC_LIGHT_TABLE_SHOW_ALBUM, AlbumShown(), true);
  SetToolbarButtonState(L, IDC_LIGHT_TABLE_PREVIEW_MENU, previewMode != PreviewMode::Off, true);
  for (int command : {IDC_LIGHT_TABLE_THUMBNAIL_SIZE, IDC_LIGHT_TABLE_SORT, IDC_LIGHT_TABLE_SEARCH})
    SetToolbarButtonState(L, command, false, true);
  // Mode 2 shows the button checked, and a checked button stays enabled, so marking can be
  // switched off again even after the album has become empty.
  SetToolbarButtonState(L, IDC_LIGHT_TABLE_MARK, markingMode == 2, t.albumHasItems);
  SetToolbarButtonState(L, IDC_LIGHT_TABLE_ROTATE, false, t.rotating);
  SetToolbarButtonState(L, IDC_LIGHT_TABLE_FLIP, false, t.rotating);
  SetToolbarButtonState(L, IDC_LIGHT_TABLE_IPTC, false, t.albumSelection || t.overviewSelection);
  SetToolbarButtonState(L, IDC_LIGHT_TABLE_EXIF, false, t.information);
  constexpr int R = IDC_LIGHT_TABLE_RIGHT_TOOLBAR;
  for (int command : {IDC_LIGHT_TABLE_MOVIE, IDC_LIGHT_TABLE_JOB_MANAGER, IDC_LIGHT_TABLE_CLOSE})
    SetToolbarButtonState(R, command, false, true);
  SetToolbarButtonState(R, IDC_LIGHT_TABLE_DELETE, false, t.deleting);
  // Selection changes that lead here also reach the preview pane through this call.
  FollowCurrentItem();
}

// The button's rectangle in screen coordinates, found by command id. It is empty at the origin
// when the toolbar is missing.
RECT LightTableSession::ToolbarButtonRect(int toolbarId, int command) const {
  RECT r{};
  const HWND bar = GetDlgItem(window, toolbarId);
  if (bar == nullptr) return r;
  SendMessageA(bar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Shows the controls of one tab page and hides those of the others. With `initialise` the tab
// control is filled anew and the visibility is applied even if `tab` is already the active one, as
// at the first call, when activeTab holds its default.
void LightTableSession::SelectTab(LightTableTab tab, bool initialise) {
  const HWND tabs = GetDlgItem(window, IDC_LIGHT_TABLE_TABS);
  if (initialise) {
    TabCtrl_DeleteAllItems(tabs);
    int index = 0;
    for (int text :
         {IDS_LIGHT_TABLE_TAB_NAVIGATOR, IDS_LIGHT_TABLE_TAB_ALBUMS, IDS_LIGHT_TABLE_TAB_PRESETS}) {
      // The caption needs a local, writable string, since pszText is not const; the control copies
      // the text during the message, so the string may go after each round.
      std::string caption = LoadModuleString(text);
      TCITEMA item{};
      item.mask = TCIF_TEXT | TCIF_IMAGE;
      item.iImage = -1;
      item.pszText = caption.data();
      SendMessageA(tabs, TCM_INSERTITEMA, index++, reinterpret_cast<LPARAM>(&item));
    }
  }
  // The tab's value less one is the control's index, so value 1 selects page 0 and the captions
  // must be inserted in the order of LightTableTab. Setting the selection by message sends no
  // change notice, so this cannot call itself again.
  TabCtrl_SetCurSel(tabs, static_cast<int>(tab) - 1);
  if (tab == activeTab && !initialise) return;
  const auto show = [&](std::initializer_list<int> ids, bool on) {
    for (int id : ids) ShowWindow(GetDlgItem(window, id), on ? SW_SHOW : SW_HIDE);
  };
  show({IDC_LIGHT_TABLE_BROWSER, IDC_LIGHT_TABLE_BROWSER_SCROLLER, IDC_LIGHT_TABLE_FOLDERS},
       tab == LightTableTab::Navigator);
  show({IDC_LIGHT_TABLE_ALBUM_LIST, IDC_LIGHT_TABLE_ALBUM_LIST_SCROLLER, IDC_LIGHT_TABLE_ALBUM_ADD,
        IDC_LIGHT_TABLE_ALBUM_REMOVE},
       tab == LightTableTab::Albums);
  show({IDC_LIGHT_TABLE_PRESETS, IDC_LIGHT_TABLE_PRESET_ADD, IDC_LIGHT_TABLE_PRESET_REMOVE},
       tab == LightTableTab::Presets);
  if (tab == LightTableTab::Presets) SelectMatchingPreset();
  activeTab = tab;
}

// Puts the album and preset pages over the navigator page's controls; they can share the space
// because SelectTab shows one page at a time. RelayoutLightTable later changes just the bottoms of
// the lists, so the tops and widths set here last.
void LightTableSession::LayoutNavigatorControls() {
  const RECT combo = ItemRect(window, IDC_LIGHT_TABLE_FOLDERS);
  for (auto [plus, minus] :
       {std::pair{IDC_LIGHT_TABLE_ALBUM_ADD, IDC_LIGHT_TABLE_ALBUM_REMOVE},
        std::pair{IDC_LIGHT_TABLE_PRESET_ADD, IDC_LIGHT_TABLE_PRESET_REMOVE}}) {
    RECT p = ItemRect(window, plus);
    // The add button moves to the folder box's top left corner; the remove button is only shifted
    // vertically and keeps its own horizontal place.
    OffsetRect(&p, combo.left - p.left, combo.top - p.top);
    MoveItemTo(window, plus, p);
    RECT m = ItemRect(window, minus);
    OffsetRect(&m, 0, combo.top - m.top);
    MoveItemTo(window, minus, m);
  }
  const RECT list = ItemRect(window, IDC_LIGHT_TABLE_BROWSER);
  const RECT bar = ItemRect(window, IDC_LIGHT_TABLE_BROWSER_SCROLLER);
  MoveItemTo(window, IDC_LIGHT_TABLE_ALBUM_LIST, list);
  MoveItemTo(window, IDC_LIGHT_TABLE_ALBUM_LIST_SCROLLER, bar);
  // The preset list has no separate scroller, so it spans the browser and its bar: with those at
  // 10 to 180 and 180 to 196, it runs from 10 to 196.
  MoveItemTo(window, IDC_LIGHT_TABLE_PRESETS, {list.left, list.top, bar.right, list.bottom});
}

// The left column keeps its width: its lower group sits on the window's bottom and the tab
// pages take the height above it. The grids, the bar between them and their scroll bars
// take the rest.
void LightTableSession::RelayoutLightTable() {
  // The panes and the splitter must exist, as they are used below without a test; OnSized checks
  // that first.
  RECT client{};
  GetClientRect(window, &client);
  const RECT leftBar = ItemRect(window, IDC_LIGHT_TABLE_LEFT_TOOLBAR);
  const RECT rightBar = ItemRect(window, IDC_LIGHT_TABLE_RIGHT_TOOLBAR);
  const int rightEdge = client.right - kRightMargin;
  MoveItemTo(window, IDC_LIGHT_TABLE_RIGHT_TOOLBAR,
             {rightEdge - Width(rightBar), rightBar.top, rightEdge, rightBar.bottom});
  leftToolbarRight = leftBar.right;

  // The left column from the bottom up.
  int bottom = client.bottom - kEdgeGap;
  const auto stack = [&](int id, int gapBelow) {
    RECT r = ItemRect(window, id);
    const int h = Height(r);
    r.bottom = bottom - gapBelow;
    r.top = r.bottom - h;
    MoveItemTo(window, id, r);
    return r;
  };
  const RECT status = stack(IDC_LIGHT_TABLE_STATUS, 0);
  bottom = status.top - kEdgeGap;
  const RECT cancel = stack(IDC_LIGHT_TABLE_CANCEL_IMPORT, 0);
  RECT progress = ItemRect(window, IDC_LIGHT_TABLE_PROGRESS);
  // The progress bar shares the cancel button's row and is centred on it: a button at 648 to 672
  // has its middle at 660, so a bar at 500 to 516 moves down by 152 to 652 to 668.
  OffsetRect(&progress, 0, (cancel.top + cancel.bottom) / 2 - (progress.top + progress.bottom) / 2);
  MoveItemTo(window, IDC_LIGHT_TABLE_PROGRESS, progress);
  bottom = cancel.top - kEdgeGap;
  const RECT info = stack(IDC_LIGHT_TABLE_MAGNIFIER, 0);
  bottom = info.top - kEdgeGap;
  const RECT label = stack(IDC_LIGHT_TABLE_IMAGE_SIZE, 0);
  RECT tabs = ItemRect(window, IDC_LIGHT_TABLE_TABS);
  // In a very low window the tab pages keep the minimum height and may reach over the group below,
  // rather than turn inside out.
  tabs.bottom = std::max(tabs.top + kMinimumPaneHeight, label.top - kTabGap);
  MoveItemTo(window, IDC_LIGHT_TABLE_TABS, tabs);
  for (int id :
       {IDC_LIGHT_TABLE_BROWSER, IDC_LIGHT_TABLE_BROWSER_SCROLLER, IDC_LIGHT_TABLE_ALBUM_LIST,
        IDC_LIGHT_TABLE_ALBUM_LIST_SCROLLER, IDC_LIGHT_TABLE_PRESETS}) {
    RECT r = ItemRect(window, id);
    // At least one pixel of height remains, so no list gets a bottom above its top.
    r.bottom = std::max(r.top + 1, tabs.bottom - kListGap);
    MoveItemTo(window, id, r);
  }

  // The right column.
  const RECT vbar = ItemRect(window, IDC_LIGHT_TABLE_OVERVIEW_SCROLLER);
  const RECT hbar = ItemRect(window, IDC_LIGHT_TABLE_ALBUM_SCROLLER_2);
  RECT upper{};
  RECT lower{};
  OverviewSlot()->GetPaneRect(&upper);
  AlbumSlot()->GetPaneRect(&lower);
  upper.right = lower.right = rightEdge - Width(vbar);
  // The lower pane ends above the horizontal scroll bar, but no higher than three minimum heights
  // below the upper pane's top. The next step keeps one of these for the lower pane, so that limit
  // leaves the upper pane at least two.
  lower.bottom =
      std::max(upper.top + 3 * kMinimumPaneHeight, client.bottom - kEdgeGap - Height(hbar));
  upper.bottom = std::min(upper.bottom, lower.bottom - kMinimumPaneHeight);
  OverviewSlot()->MovePane(upper, false);
  AlbumSlot()->MovePane(lower, false);
  // The splitter is told after both panes have their new rectangles, and ArrangeGrids comes last
  // because it recomputes metrics and scroll ranges from the final places.
  splitter->OnParentResized();
  ArrangeGrids(false);
}

// Places both slots around the splitter, then brings each pane's metrics and scroll ranges up to
// date, in that order. A slot may hold the preview pane instead of a grid, so the overview's items
// are arranged only while OverviewGrid returns one.
void LightTableSession::ArrangeGrids(bool repaint) {
  splitter->ArrangeSplitPanes(repaint);
  for (LightTablePane* pane : {OverviewSlot(), AlbumSlot()}) {
    pane->OnParentResized();
    pane->RecomputeMetrics();
    pane->UpdateScrollRanges(false);
  }
  if (OverviewGrid() != nullptr) overview->ArrangeItems();
}

// Sizes can arrive before the panes are made and are then ignored. Painting is switched off during
// the many moves and put back to its former value, not simply on, so a caller that had it off
// keeps it off; one redraw of the window and its children follows.
void LightTableSession::OnSized() {
  if (!PanesMade()) return;
  const bool painting = PaintEnabled();
  SetPaintEnabled(false);
  RelayoutLightTable();
  SetPaintEnabled(painting);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The least outer size, caption and borders included, which is why it measures in screen
// coordinates from the window's frame. It uses the controls' current sizes, so it must follow the
// toolbars' creation. With a left offset of 12, bars of 420 and 140 and the margin of 20, the
// width is 592.
SIZE LightTableSession::MinimumTrackSize() {
  RECT frame{};
  GetWindowRect(window, &frame);
  const auto screen = [&](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(window, id), &r);
    return r;
  };
  const RECT leftBar = screen(IDC_LIGHT_TABLE_LEFT_TOOLBAR);
  const RECT rightBar = screen(IDC_LIGHT_TABLE_RIGHT_TOOLBAR);
  const RECT list = screen(IDC_LIGHT_TABLE_BROWSER);
  const RECT label = screen(IDC_LIGHT_TABLE_IMAGE_SIZE);
  const RECT info = screen(IDC_LIGHT_TABLE_MAGNIFIER);
  const RECT hbar = screen(IDC_LIGHT_TABLE_ALBUM_SCROLLER_2);
  const RECT upper = screen(IDC_LIGHT_TABLE_OVERVIEW);
  const RECT bar = screen(IDC_LIGHT_TABLE_SEPARATOR);
  const RECT progressRow = screen(IDC_LIGHT_TABLE_CANCEL_IMPORT);
  const RECT status = screen(IDC_LIGHT_TABLE_STATUS);
  const int width = (leftBar.left - frame.left) + Width(leftBar) + Width(rightBar) + kRightMargin;
  const int leftColumn = (list.top - frame.top) + kMinimumPaneHeight + Height(label) +
                         Height(info) + Height(progressRow) + Height(status) + 40;
  const int rightColumn = (upper.top - frame.top) + kMinimumPaneHeight + Height(bar) +
                          kMinimumPaneHeight + Height(hbar) + 20;
  // Both columns share the window's height, so the taller need decides.
  return {width, std::max(leftColumn, rightColumn)};
}

// Corrects the proposed rectangle of a sizing drag in place, height and width separately. The side
// opposite the dragged one stays put: for a bottom drag with top 100, bottom 300 and a minimum of
// 500, the bottom becomes 600. Values outside the WMSZ range leave the rectangle alone.
void LightTableSession::ClampSizingRect(int edge, RECT* rect) {
  if (!PanesMade() || edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT) return;
  const SIZE minimum = MinimumTrackSize();
  if (rect->bottom - rect->top < minimum.cy) {
    const bool top =
        edge == WMSZ_RIGHT || edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    if (top) {
      rect->top = rect->bottom - minimum.cy;
    } else {
      rect->bottom = rect->top + minimum.cy;
    }
  }
  if (rect->right - rect->left < minimum.cx) {
    const bool left =
        edge == WMSZ_LEFT || edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    if (left) {
      rect->left = rect->right - minimum.cx;
    } else {
      rect->right = rect->left + minimum.cx;
    }
  }
}

// Puts a window on the list that ShowFloatingWindows will show again, without hiding it here.
// Null, duplicates and windows beyond the capacity are ignored silently.
void LightTableSession::RegisterFloatingWindow(HWND other) {
  if (other == nullptr || floating.size() >= kFloatingWindowCapacity) return;
  if (std::find(floating.begin(), floating.end(), other) == floating.end()) {
    floating.push_back(other);
  }
}

void LightTableSession::HideFloatingWindows() {
  const LightTableShell& shell = LightTableShellOf();
  if (!shell.ownWindows) return;
  for (HWND other : shell.ownWindows()) {
    // Windows already hidden are left out, since ShowFloatingWindows would otherwise bring up ones
    // the user had not open. This also makes a second call harmless.
    if (other == nullptr || other == window || !IsWindowVisible(other)) continue;
    // The capacity is tested before hiding: a window that could not be remembered stays visible
    // instead of being lost.
    if (floating.size() >= kFloatingWindowCapacity) break;
    if (std::find(floating.begin(), floating.end(), other) != floating.end()) continue;
    floating.push_back(other);
    ShowWindow(other, SW_HIDE);
  }
}

void LightTableSession::ShowFloatingWindows() {
  for (HWND other : floating) {
    // A window may have been destroyed while it was hidden, so each handle is tested before use.
    if (!IsWindow(other)) continue;
    ShowWindow(other, SW_SHOW);
    RedrawWindow(other, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
  }
  // Emptied so that the next hiding starts afresh and a repeated call shows nothing.
  floating.clear();
}

}  // namespace vq
