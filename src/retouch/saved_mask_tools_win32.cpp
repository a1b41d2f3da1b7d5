/*
 * Ties a combo of stored regions and a tool button to the name field in the current frame's
 * settings. That field decides what is selected: the handlers change it or the records, and
 * SelectCurrentMask then brings the combo and its greyed entries back in line with it. Both the
 * combo's new-mask entry and the tool button lead to DrawNew, which waits for a press, hands over
 * to TrackMaskSelection and refills the list. An outline on the main window is invalidated before
 * the name or the region changes, since the old one could not be found afterwards.
 */
#include "retouch/saved_mask_tools.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/win32_handles.h"
#include "colorcorrect/resource_ids.h"
#include "dust/resource_ids.h"
#include "retouch/region_record.h"
#include "retouch/region_tool_host.h"
#include "retouch/region_tracking.h"
#include "retouch/resource_ids.h"
#include "retouch/stored_regions.h"
#include "ui/bitmap_menu_item.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/record_lists.h"

namespace vq {
namespace {

// The fixed entries at the head of the combo; the region names follow. A layer's mask can
// also be inverted.
enum class Entry { NoMask, NewMask, Invert, Move, Delete, Separator };
// A combo index below the number of entries is used directly as an index into these lists, so
// their order is the order shown. The red-eye list has no Invert, and code that looks for it must
// cope with that.
constexpr Entry kRedEyeEntries[] = {Entry::NoMask, Entry::NewMask, Entry::Move, Entry::Delete,
                                    Entry::Separator};
constexpr Entry kLayerMaskEntries[] = {Entry::NoMask, Entry::NewMask, Entry::Invert,
                                       Entry::Move,   Entry::Delete,  Entry::Separator};
constexpr int kNoMaskText = 6050;  // "<No mask>"

int TextOf(Entry entry) {
  switch (entry) {
    case Entry::NoMask:
      return kNoMaskText;
    case Entry::NewMask:
      return IDS_MASK_NEW_OR_CHANGE;
    case Entry::Invert:
      return IDS_MASK_INVERT;
    case Entry::Move:
      return IDS_MASK_MOVE;
    case Entry::Delete:
      return IDS_MASK_DELETE;
    case Entry::Separator:
      break;
  }
  return 0;
}

constexpr DWORD kMenuHoldMs = 1000;
constexpr DWORD kPollMs = 50;
// Subtracting this from a menu command gives the MaskTool value, with the lasso as 1. The command
// ids must therefore run in the order of the enumeration.
constexpr int kToolCommandBase = IDM_MASK_TOOL_LASSO - 1;

// The main window's queue gives up only its paint messages; the dialog, which the press
// brought to the front, paints what it owes, so that it shows whole while the press is
// awaited.
void DrainToPaint(HWND window, HWND dialog) {
  MSG msg;
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_PAINT) DispatchMessageA(&msg);
  }
  RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(10);
}

// The Esc that gave up a gesture is taken from the queue, so that the dialog does not take it
// for its Cancel too; releases queued before it (the menu's Return) go with it.
void DropEscapeKey() {
  while (IsKeyDown(VK_ESCAPE)) Sleep(kPollMs);
  MSG msg;
  // Only the head of the key queue is looked at, and the loop stops at the first message that is
  // neither Esc nor a release, so other key presses queued behind it still reach the dialog.
  while (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) &&
         (msg.wParam == VK_ESCAPE || msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)) {
    PeekMessageA(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
  }
}

// Holds the tool, its bitmaps and the snapshots for a cancel, but no copy of the current name. The
// frame is asked for again at each access, so the row follows whichever frame the context returns.
class SavedMaskTools final : public MaskRow {
 public:
  SavedMaskTools(const MaskRowContext& context, std::uint8_t* rememberedTool)
      : c_(context),
        remembered_(rememberedTool),
        type_(context.kind == MaskRowKind::RedEye ? kRedEyeRecordType : kMaskRecordType) {
    if (c_.comboOwner == nullptr) c_.comboOwner = c_.dialog;
    if (c_.kind == MaskRowKind::RedEye) {
      entries_ = kRedEyeEntries;
    } else {
      entries_ = kLayerMaskEntries;
    }
    // The frame's own region joins the names to be kept in this object's copy of the context. The
    // snapshots are taken now, before the user can delete anything, so that Cancelled has
    // something to restore from.
    c_.openingNames.emplace_back(Name());
    for (const std::string& name : c_.openingNames)
      opening_.emplace_back(RegionStoreFor(type_), type_, name);
    const int tool = remembered_ != nullptr ? *remembered_ : 1;
    tool_ = tool >= 1 && tool <= 3 ? static_cast<MaskTool>(tool) : MaskTool::Lasso;
    const int ids[] = {IDB_MASK_TOOL_LASSO, IDB_MASK_TOOL_POLYGON, IDB_MASK_TOOL_BRUSH};
    for (int i = 0; i < 3; ++i) {
      bitmaps_[i].Reset(static_cast<HBITMAP>(LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(ids[i]),
                                                        IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
    }
    ShowButton(false);
  }

  void FillCombo() override {
    const HWND combo = Combo();
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const Entry entry : entries_) {
      const std::string text = entry == Entry::Separator ? "" : LoadModuleString(TextOf(entry));
      const auto at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      if (entry == Entry::Separator)
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), kSeparatorItemData);
    }
    FitComboDropWidth(c_.comboOwner, c_.comboId);
    RecordComboFill fill;
    fill.type = type_;
    fill.sorted = c_.kind == MaskRowKind::RedEye;
    FillComboWithRecords(c_.comboOwner, c_.comboId, FirstName(), 0, RegionStoreFor(type_), fill);
    // The reset has dropped the selection and the grey marks, and both are set again here. A frame
    // name that is no longer in the list is cleared on the way.
    SelectCurrentMask();
  }

  void OnComboChange() override { OnComboChange(true); }

  // Puts back those opening records that were deleted in the meantime. Records drawn since then
  // are not removed here.
  void Cancelled() override {
    for (const RegionRecordSnapshot& kept : opening_)
      (void)kept.RestoreIfGone(RegionStoreFor(type_));
  }

  void OnToolButton() override {
    // The menu runs a message loop of its own, so a further click could bring control back here
    // before the first call is done.
    if (reentered_) return;
    reentered_ = true;
    ShowButton(true);
    const DWORD start = GetTickCount();
    while (IsKeyDown(kPrimaryButtonKey) && GetTickCount() - start < kMenuHoldMs) Sleep(kPollMs);
    bool chosen = false;
    // A button let go within a second skips the menu and draws with the current tool; one still
    // held after that opens the menu.
    if (IsKeyDown(kPrimaryButtonKey)) chosen = ChooseTool();
    SendMessageA(Combo(), CB_SETCURSEL, static_cast<WPARAM>(IndexOf(Entry::NewMask)), 0);
    // CB_SETCURSEL sends no change notification, so the handler is called directly. If a tool was
    // picked while a mask is set, false is passed and the gesture extends that mask; otherwise a
    // new one is begun, even when the menu was dismissed.
    OnComboChange(!(chosen && !Name().empty()));
    ShowButton(false);
    reentered_ = false;
  }

 private:
  HWND Combo() const { return GetDlgItem(c_.comboOwner, c_.comboId); }
  HWND Button() const { return GetDlgItem(c_.dialog, c_.buttonId); }
  [[nodiscard]] int FirstName() const { return static_cast<int>(entries_.size()); }
  // An entry that is not in the list gives the list's size, which equals FirstName(); callers
  // compare with that to detect it.
  [[nodiscard]] int IndexOf(Entry entry) const {
    return static_cast<int>(std::find(entries_.begin(), entries_.end(), entry) - entries_.begin());
  }
  // The frame's field that names the row's region: both hold 63 characters and a NUL.
  char* NameField() const {
    FrameSettings& frame = c_.frame();
    static_assert(sizeof frame.regionName == sizeof frame.maskName);
    return c_.kind == MaskRowKind::RedEye ? frame.regionName : frame.maskName;
  }
  [[nodiscard]] std::string Name() const {
    const char* field = NameField();
    return std::string(field, strnlen(field, sizeof c_.frame().maskName));
  }
  void SetName(const std::string& name) const {
    char* field = NameField();
    // Longer names are cut to leave room for the NUL: of 70 characters the field keeps 63.
    const std::size_t n = std::min(name.size(), sizeof c_.frame().maskName - 1);
    name.copy(field, n);
    field[n] = '\0';
  }

  void ShowButton(bool pressed) const {
    const HBITMAP face = bitmaps_[static_cast<int>(tool_) - 1].Get();
    // The button only borrows the bitmap, so bitmaps_ has to keep it alive as long as the button
    // shows it.
    SendMessageA(Button(), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(face));
    const LRESULT state = pressed ? BST_PUSHED : 0;
    if ((SendMessageA(Button(), BM_GETSTATE, 0, 0) & BST_PUSHED) != state) {
      SendMessageA(Button(), BM_SETSTATE, pressed ? TRUE : FALSE, 0);
    }
  }

  // The tool menu at the button's top-right corner; true when a tool was chosen.
  bool ChooseTool() {
    UniqueMenu menu(CreatePopupMenu());
    if (!menu) return false;
    static constexpr int kToolNames[] = {IDS_DUST_MASK_LASSO, IDS_DUST_MASK_POLYGON,
                                         IDS_DUST_MASK_BRUSH};
    // The items point at these while the menu is tracked; the dialog measures and draws them.
    std::array<BitmapMenuItem, 3> items;
    for (int i = 0; i < 3; ++i) {
      items[i] = {bitmaps_[i].Get(), LoadModuleString(kToolNames[i])};
      const UINT flags = MF_OWNERDRAW | (static_cast<int>(tool_) == i + 1 ? MF_CHECKED : 0);
      AppendMenuA(menu.Get(), flags, static_cast<UINT_PTR>(IDM_MASK_TOOL_LASSO + i),
                  reinterpret_cast<LPCSTR>(&items[i]));
    }
    RECT r{};
    GetWindowRect(Button(), &r);
    const int command =
        static_cast<int>(TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN,
                                        r.right, r.top, 0, c_.dialog, nullptr));
    // TrackPopupMenu returns the command itself here, and 0 when the menu is dismissed, which
    // falls outside the range and leaves the tool unchanged.
    if (command < IDM_MASK_TOOL_LASSO || command > IDM_MASK_TOOL_BRUSH) return false;
    tool_ = static_cast<MaskTool>(command - kToolCommandBase);
    if (remembered_ != nullptr) *remembered_ = static_cast<std::uint8_t>(tool_);
    ShowButton(true);
    return true;
  }

  // Selects the frame's region; a name without a record is cleared.
  void SelectCurrentMask() const {
    const HWND combo = Combo();
    SendMessageA(combo, CB_SETTOPINDEX, 0, 0);
    const std::string name = Name();
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    int selected = IndexOf(Entry::NoMask);
    // The search starts behind the fixed entries, so a region that happens to be named like one of
    // them is still found. Texts that would overflow the buffer are passed over.
    for (int i = FirstName(); i < count && !name.empty(); ++i) {
      char text[kItemTextCapacity] = {};
      if (SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) >= kItemTextCapacity) continue;
      SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      if (name == text) {
        selected = i;
        break;
      }
    }
    const bool none = selected == IndexOf(Entry::NoMask);
    if (none) NameField()[0] = '\0';
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    for (const Entry entry : {Entry::Invert, Entry::Move, Entry::Delete}) {
      const int at = IndexOf(entry);
      if (at >= FirstName()) continue;
      // Delete works on the whole list and is grey only when no names follow the fixed entries.
      // Move and Invert need a selected region.
      const bool grey = entry == Entry::Delete ? count <= FirstName() : none;
      SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), grey ? ListComboBits::kGrey : 0);
    }
    InvalidateRect(combo, nullptr, TRUE);
  }

  void Invalidate() const { (void)InvalidateStoredRegion(c_.mainWindow, Name(), type_); }
  void DrawOutline() const { (void)DrawStoredRegion(c_.mainWindow, Name(), nullptr, type_); }

  void Refresh() const {
    if (c_.refreshPreview) c_.refreshPreview();
  }

  // Waits for the press that starts the gesture, showing `cursor`; false when Esc gives up.
  bool WaitForPress(MaskTool tool, bool moving) const {
    // The button and Esc are polled, not received as messages, so the press counts wherever the
    // cursor is.
    while (!IsKeyDown(kPrimaryButtonKey)) {
      if (IsKeyDown(VK_ESCAPE)) {
        DropEscapeKey();
        return false;
      }
      if (moving) {
        SetCursor(LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(IDCUR_MASK_MOVE)));
      } else {
        (void)SetMaskToolCursor(true, tool, false);
      }
      DrainToPaint(c_.mainWindow, c_.dialog);
    }
    return true;
  }

  void OnComboChange(bool startNew) {
    const HWND combo = Combo();
    const int index = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    const auto data = static_cast<std::uint32_t>(SendMessageA(combo, CB_GETITEMDATA, index, 0));
    // A click on a grey entry has already moved the combo's selection, so the frame's region is
    // selected again.
    if (index < 0 || (data & ListComboBits::kGrey) != 0) {
      SelectCurrentMask();
      return;
    }
    if (index >= FirstName()) {
      char text[kItemTextCapacity] = {};
      if (SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) < kItemTextCapacity) {
        SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
      }
      // The order matters: the old outline is found through the name still in the frame, so it is
      // invalidated before the new name goes in.
      Invalidate();
      SetName(text);
      DrawOutline();
      SelectCurrentMask();
      Refresh();
      return;
    }
    switch (entries_[static_cast<std::size_t>(index)]) {
      case Entry::NoMask:
        Invalidate();
        NameField()[0] = '\0';
        SelectCurrentMask();
        Refresh();
        break;
      case Entry::NewMask:
        DrawNew(startNew);
        break;
      case Entry::Invert:
        Invert();
        break;
      case Entry::Move:
        Move();
        break;
      case Entry::Delete:
        Delete();
        break;
      case Entry::Separator:
        break;
    }
  }

  // The stored mask becomes the rest of the picture.
  void Invert() const {
    Invalidate();
    InvertStoredRegion(Name(), type_);
    DrawOutline();
    SelectCurrentMask();
    Refresh();
  }

  // With startNew the frame's name is cleared, so the gesture has no region to build on. Without
  // it the name stays and replaceAllowed is false, so the drawn area is added to the stored mask,
  // or subtracted with Alt.
  void DrawNew(bool startNew) {
    const std::string kept = Name();
    if (startNew && !kept.empty()) {
      Invalidate();
      NameField()[0] = '\0';
    }
    std::string name = Name();
    if (WaitForPress(tool_, false)) {
      MaskTracking tracking;
      tracking.owner = c_.mainWindow;
      tracking.promptParent = c_.dialog;
      tracking.replaceAllowed = startNew;
      tracking.tool = tool_;
      tracking.type = type_;
      tracking.backdrop = true;
      TrackMaskSelection(tracking, &name);
      SetName(name);
    }
    // After Esc or a cancelled prompt the former name comes back. FillCombo clears it again if its
    // record is gone.
    if (Name().empty()) SetName(kept);
    FillCombo();
    Refresh();
  }

  void Move() {
    if (WaitForPress(tool_, true)) {
      Invalidate();
      DragStoredRegion(c_.mainWindow, Name(), 0, nullptr, type_);
    }
    // WaitForPress has set the move cursor, which would stay after Esc, when no drag follows to
    // reset it.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    SelectCurrentMask();
    Refresh();
  }

  void Delete() {
    // The bounds are read while the record still exists; after the dialog they could no longer be
    // worked out.
    const RECT bounds = GetStoredRegionBounds(c_.mainWindow, Name(), type_);
    DeleteRecordsRequest request;
    request.store = RegionStoreFor(type_);
    request.type = type_;
    request.sorted = c_.kind == MaskRowKind::RedEye;
    // Masks that other settings use are not offered.
    const std::vector<std::int32_t> used = c_.usedIds ? c_.usedIds() : std::vector<std::int32_t>{};
    // The request points into the vector, so it must outlive the dialog call.
    request.protectedIds = used.data();
    request.protectedCount = static_cast<int>(used.size());
    RunDeleteRecordsDialog(c_.dialog, request);
    FillCombo();
    // FillCombo has cleared the name if its record was deleted, so the area of its outline on the
    // preview is painted again.
    if (Name().empty()) {
      const HWND preview = GetDlgItem(c_.mainWindow, kPreviewItemId);
      if (preview != nullptr) InvalidateRect(preview, &bounds, TRUE);
    }
    Refresh();
  }

  MaskRowContext c_;
  // Not owned and may be null; otherwise the byte must outlive this row, as ChooseTool writes each
  // new choice to it.
  std::uint8_t* remembered_;
  FourCC type_;
  std::span<const Entry> entries_;
  std::vector<RegionRecordSnapshot> opening_;
  MaskTool tool_ = MaskTool::Lasso;
  GdiObject<HBITMAP> bitmaps_[3];
  bool reentered_ = false;
};

}  // namespace

std::unique_ptr<MaskRow> MakeSavedMaskTools(const MaskRowContext& context,
                                            std::uint8_t* rememberedTool) {
  return std::make_unique<SavedMaskTools>(context, rememberedTool);
}

}  // namespace vq
