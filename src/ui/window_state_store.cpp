/*
 * Keeps window positions, the main window's size, zoom data, the preview box and the desktop's
 * extent as typed records in a settings store. Most functions build a record, or read one back,
 * under an id derived from the situation or the quarter turn, so each combination has its own
 * entry. Positions work differently: the whole table is loaded once into memory, read and changed
 * there by slot, and reaches the store only through SaveDialogPositions. Zoom info has to be
 * stored before a zoomed main window size, because the relative zoom size is computed against it.
 */
#include "ui/window_state_store.h"

#include <algorithm>

#include "core/system_library.h"
#include "ui/dialog_items.h"
#include "ui/shell_services.h"

namespace vq {

namespace {

// These codes are the keys under which records are found again; with a changed code, everything
// already stored under the old one is no longer found.
constexpr FourCC kPositionsType = MakeFourCC("DPOS");
constexpr FourCC kSizeType = MakeFourCC("DSiz");
constexpr FourCC kZoomType = MakeFourCC("ZInf");
constexpr FourCC kRelativeZoomType = MakeFourCC("rZSz");
constexpr FourCC kPreviewBoxType = MakeFourCC("PvBx");
constexpr FourCC kGeometryType = MakeFourCC("GEOM");
// Written into the size, zoom and preview box records. Loading a size or zoom record that carries
// another number counts as finding none.
constexpr std::int32_t kRecordVersion = 1;

// The work area of the monitor nearest to the point, or of the primary screen. The monitor
// functions are looked up each time: the platform may lack them.
WorkArea WorkAreaAt(POINT point) {
  RECT area{};
  bool found = false;
  // Both function pointers are called inside this block, while `user` still holds the library.
  if (const SystemLibrary user("user32.dll"); user) {
    using FromPoint = HMONITOR(WINAPI*)(POINT, DWORD);
    using GetInfo = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
    const auto fromPoint = user.Find<FromPoint>("MonitorFromPoint");
    const auto getInfo = user.Find<GetInfo>("GetMonitorInfoA");
    if (fromPoint != nullptr && getInfo != nullptr) {
      MONITORINFOEXA info{};
      // GetMonitorInfoA fails unless the size is set first; it tells the plain structure from the
      // extended one by it.
      info.cbSize = sizeof info;
      if (HMONITOR monitor = fromPoint(point, MONITOR_DEFAULTTONEAREST);
          monitor != nullptr && getInfo(monitor, &info)) {
        area = info.rcWork;
        found = true;
      }
    }
  }
  if (!found) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return {area.left, area.top, area.right, area.bottom};
}

// The first record of the type: its id, when there is one.
bool FirstRecordId(ResourceFile store, FourCC type, std::int32_t* id) {
  return GetIndRecordId(store, type, 1, id);
}

// Item 0 stands for the window itself, as SaveMainWindowSize uses it. The rectangle is in zeros
// until it is filled in.
RECT WindowRectOf(HWND window, int item) {
  RECT r{};
  ItemWindowRect(window, item, &r);
  return r;
}

}  // namespace

DialogPositionTable* DialogPositions() {
  return Shell().dialogPositions ? Shell().dialogPositions() : nullptr;
}

bool LoadDialogPositions(DialogPositionTable& positions, ResourceFile preferences,
                         bool companionBound) {
  // The built-in table goes in first, so slots that a missing or short record does not cover still
  // hold usable positions.
  positions = BuiltInDialogPositions(companionBound);
  bool stored = false;
  std::int32_t id = 0;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  if (FirstRecordId(preferences, kPositionsType, &id) &&
      GetRecordInfo(preferences, kPositionsType, id, &offset, &size)) {
    // At most one table's worth: a shorter record fills the first slots only.
    DialogPositionTable table = positions;
    const std::uint32_t count = std::min<std::uint32_t>(size, sizeof table);
    // The bytes go into a copy, so a read that fails midway cannot leave `positions` half
    // replaced. The record's data starts after its name field, hence the added offset.
    if (ReadStoreBytes(preferences, offset + kRecordNameFieldBytes, &table, count)) {
      positions = table;
      stored = true;
    }
  }
  PositionSlot& second = positions.slots[static_cast<int>(PositionSlotId::PrintSecond)];
  // Applies to built-in and stored values alike: a slot at exactly 10,10 becomes 371,10, while
  // 11,10 is kept. It comes before the clamping, so the new place is brought onto the work area
  // too.
  if (second == PositionSlot{10, 10}) second = {371, 10};
  for (PositionSlot& slot : positions.slots)
    slot = ClampPositionSlot(slot, WorkAreaAt({slot.x, slot.y}));
  return stored;
}

bool SaveDialogPositions(const DialogPositionTable& positions, ResourceFile preferences) {
  // Adding replaces the record of the same id in one step; a first record under another
  // id goes first.
  std::int32_t id = 0;
  // Loading takes the first record of the type whatever its id, so a leftover under another id
  // could be read in place of the new one. If it cannot be deleted, nothing is written.
  if (FirstRecordId(preferences, kPositionsType, &id) && id != kDialogPositionsRecordId &&
      !DeleteRecord(preferences, kPositionsType, id))
    return false;
  // The table is stored as its raw bytes and read back the same way, so the layout of
  // DialogPositionTable is also the stored format.
  return AddRecord(preferences, kPositionsType, kDialogPositionsRecordId, &positions,
                   sizeof positions, kDialogPositionsRecordName)
      .IsOk();
}

void MoveToSavedPosition(HWND window, int slot) {
  if (window == nullptr || slot < 0 || slot > kCentreSlot) return;
  // Handled before the table is fetched, so centring works even where the shell names no table.
  if (slot == kCentreSlot) {
    CenterOnDesktop(window);
    return;
  }
  const DialogPositionTable* positions = DialogPositions();
  if (positions == nullptr) return;
  // The current rectangle supplies the width and height, which are passed on unchanged: only the
  // position comes from the slot.
  RECT r;
  GetWindowRect(window, &r);
  const PositionSlot& stored = positions->slots[slot];
  // A window larger than the slot's room (a smaller screen than the one it was placed on)
  // is moved back until it lies whole on the work area.
  const PositionSlot p = KeepWindowOnArea(stored, r.right - r.left, r.bottom - r.top,
                                          WorkAreaAt({stored.x, stored.y}));
  MoveWindow(window, p.x, p.y, r.right - r.left, r.bottom - r.top, TRUE);
}

void SetSavedPosition(int slot, std::int32_t x, std::int32_t y) {
  DialogPositionTable* positions = DialogPositions();
  // Changes memory only. A position set for the centre slot is kept, but MoveToSavedPosition
  // centres that slot without looking at it.
  if (positions != nullptr && slot >= 0 && slot <= kCentreSlot) positions->slots[slot] = {x, y};
}

void SavePositionIfMoved(int slot, LPARAM windowPos) {
  const auto* position = reinterpret_cast<const WINDOWPOS*>(windowPos);
  // Windows sets SWP_NOMOVE when only the size, order or visibility changed; x and y are then to
  // be ignored.
  if ((position->flags & SWP_NOMOVE) == 0) SetSavedPosition(slot, position->x, position->y);
}

bool SaveMainWindowSize(ResourceFile preferences, HWND mainWindow,
                        const OriginalSituation& situation, bool zoomed) {
  const RECT window = WindowRectOf(mainWindow, 0);
  const RECT preview = WindowRectOf(mainWindow, kMainPreviewItem);
  DialogSizeRecord record{};
  record.version = kRecordVersion;
  record.previewWidth = preview.right - preview.left;
  record.previewHeight = preview.bottom - preview.top;
  // Margins are the gaps from the preview to the window's outer edges: a window ending at 900 with
  // its preview ending at 884 gives 16. They are stored in 16 bits.
  record.rightMargin = static_cast<std::int16_t>(window.right - preview.right);
  record.bottomMargin = static_cast<std::int16_t>(window.bottom - preview.bottom);
  const bool ok = AddRecord(preferences, kSizeType, DialogSizeRecordId(situation, zoomed), &record,
                            sizeof record, kDialogSizeRecordName)
                      .IsOk();
  // Has an effect only if zoom info for this quarter turn is stored. Its outcome is not part of
  // the result, which reports the size record alone.
  if (zoomed)
    SaveRelativeZoomSize(preferences, situation.quarterTurn, record.previewWidth,
                         record.previewHeight);
  return ok;
}

bool LoadMainWindowSize(ResourceFile preferences, HWND mainWindow,
                        const OriginalSituation& situation, const SourceArea& source, bool zoomed,
                        MainWindowSize* size) {
  const RECT preview = WindowRectOf(mainWindow, kMainPreviewItem);
  *size = {preview.right - preview.left, preview.bottom - preview.top, 16, 24};
  DialogSizeRecord record{};
  if (!ReadRecord(preferences, kSizeType, DialogSizeRecordId(situation, zoomed), &record,
                  sizeof record) ||
      record.version != kRecordVersion)
    return false;
  // Only an unzoomed size is measured against the source; a zoomed one is taken as stored.
  if (!zoomed && !StoredSizeFitsSource(record.previewWidth, record.previewHeight, source.width,
                                       source.height, situation.quarterTurn))
    return false;
  *size = {record.previewWidth, record.previewHeight, record.rightMargin, record.bottomMargin};
  return true;
}

void DeleteZoomedMainWindowSize(ResourceFile preferences, OriginalSituation situation,
                                bool turned) {
  // `situation` is a copy, so the caller's own quarter turn stays as it was.
  situation.quarterTurn = turned;
  (void)DeleteRecord(preferences, kSizeType, DialogSizeRecordId(situation, true));
}

void DeleteZoomedMainWindowSizes(ResourceFile preferences, const OriginalSituation& situation) {
  DeleteZoomedMainWindowSize(preferences, situation, false);
  DeleteZoomedMainWindowSize(preferences, situation, true);
}

// `area` takes four doubles. Each output may be null when it is not wanted, and none is touched
// when the load fails.
bool LoadZoomInfo(ResourceFile preferences, bool quarterTurn, double* area, std::int32_t* width,
                  std::int32_t* height) {
  ZoomInfoRecord record{};
  if (!ReadRecord(preferences, kZoomType, ZoomInfoRecordId(quarterTurn), &record, sizeof record) ||
      record.version != kRecordVersion)
    return false;
  if (area != nullptr)
    for (int i = 0; i < 4; ++i) area[i] = record.area[i];
  if (width != nullptr) *width = record.previewWidth;
  if (height != nullptr) *height = record.previewHeight;
  return true;
}

// Unlike in LoadZoomInfo, `area` must point to four doubles here; null is not accepted.
bool SaveZoomInfo(ResourceFile preferences, bool quarterTurn, const double* area,
                  std::int32_t width, std::int32_t height) {
  ZoomInfoRecord record{};
  record.version = kRecordVersion;
  for (int i = 0; i < 4; ++i) record.area[i] = area[i];
  record.previewWidth = width;
  record.previewHeight = height;
  return AddRecord(preferences, kZoomType, ZoomInfoRecordId(quarterTurn), &record, sizeof record,
                   kZoomInfoRecordName)
      .IsOk();
}

// Until zoom info is saved again for this turn, SaveRelativeZoomSize writes nothing for it; a
// relative size stored earlier stays.
void DeleteZoomInfo(ResourceFile preferences, bool quarterTurn) {
  (void)DeleteRecord(preferences, kZoomType, ZoomInfoRecordId(quarterTurn));
}

float LoadRelativeZoomSize(ResourceFile preferences) {
  float value = 1.0f;
  // Returns the constant rather than `value`, so nothing a failed read left there gets out.
  if (!ReadRecord(preferences, kRelativeZoomType, kRelativeZoomSizeRecordId, &value, sizeof value))
    return 1.0f;
  return value;
}

void SaveRelativeZoomSize(ResourceFile preferences, bool quarterTurn, std::int32_t width,
                          std::int32_t height) {
  ZoomInfoRecord stored{};
  // The relative size needs the stored zoom info as its base; without it the previous value stays.
  // Both quarter turns write to the same record, so the last save counts.
  if (!ReadRecord(preferences, kZoomType, ZoomInfoRecordId(quarterTurn), &stored, sizeof stored))
    return;
  const float value = RelativeZoomSize(width, height, stored);
  (void)AddRecord(preferences, kRelativeZoomType, kRelativeZoomSizeRecordId, &value, sizeof value,
                  kRelativeZoomSizeRecordName);
}

// `box` keeps its contents when no record can be read.
bool LoadPreviewBox(ResourceFile device, const OriginalSituation& situation, PreviewBox* box) {
  PreviewBoxRecord record{};
  if (!ReadRecord(device, kPreviewBoxType, PreviewBoxRecordId(situation), &record, sizeof record))
    return false;
  for (int i = 0; i < 4; ++i) box->box[i] = record.box[i];
  box->set = true;
  return true;
}

bool SavePreviewBox(ResourceFile device, const OriginalSituation& situation,
                    const PreviewBox& box) {
  PreviewBoxRecord record{};
  record.version = kRecordVersion;
  for (int i = 0; i < 4; ++i) record.box[i] = box.box[i];
  record.boxSet = box.set ? 1 : 0;
  return AddRecord(device, kPreviewBoxType, PreviewBoxRecordId(situation), &record, sizeof record,
                   kPreviewBoxRecordName)
      .IsOk();
}

bool StoreScreenGeometry(ResourceFile preferences, const OriginalSituation& situation,
                         bool dropSizes) {
  ScreenGeometryRecord stored{};
  std::int32_t id = 0;
  // Having no readable record is a case of its own below: it counts as a shrunken screen.
  const bool haveRecord = FirstRecordId(preferences, kGeometryType, &id) &&
                          ReadRecord(preferences, kGeometryType, id, &stored, sizeof stored);
  RECT desktop{};
  GetDesktopRect(&desktop);
  const ScreenGeometryRecord now{desktop.left, desktop.top, desktop.right, desktop.bottom};
  // An unchanged desktop also yields true, without any write.
  if (haveRecord && stored == now) return true;
  // Only the right and bottom edges count. Going from 1920x1080 to 1280x1024 is a shrink, to
  // 1920x1200 is not, though the new geometry is recorded either way.
  const bool shrunk = !haveRecord || now.bottom < stored.bottom || now.right < stored.right;
  (void)DeleteRecordsInRange(preferences, kGeometryType, 0, 0);
  // Only the unzoomed size is dropped. As the new geometry is then recorded, a later call on the
  // same desktop returns early and drops nothing, even if this one had `dropSizes` off.
  if (dropSizes && shrunk)
    (void)DeleteRecord(preferences, kSizeType, DialogSizeRecordId(situation, false));
  return AddRecord(preferences, kGeometryType, kScreenGeometryRecordId, &now, sizeof now,
                   kScreenGeometryRecordName)
      .IsOk();
}

}  // namespace vq
