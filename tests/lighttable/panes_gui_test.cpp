// The light table's panes on a window of their own: an overview above a splitter above a
// second grid, over a generated folder of pictures, driven by real mouse input.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/platform_rect.h"
#include "formats/sample_images.h"
#include "lighttable/drag_record.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/overview_pane.h"
#include "lighttable/resource_ids.h"
#include "lighttable/splitter_pane.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"
#include "ui/gdi_bitmaps.h"
#include "ui/gdiplus_session.h"
#include "ui/gui_input.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

// Each id serves three times: to create the bar, to bind it to its pane and to find it again with
// GetDlgItem. All uses have to agree, or scroll messages no longer reach the right pane.
constexpr int kOverviewBar = IDC_LIGHT_TABLE_OVERVIEW_SCROLLER;
constexpr int kAlbumBar = IDC_LIGHT_TABLE_ALBUM_SCROLLER;

// The sample writer gives its pictures pixels twice as tall as wide; these are square.
void SquarePixels(const fs::path& file) {
  std::vector<std::uint8_t> bytes = test::ReadBytes(file);
  // The two density fields are two bytes each, X at 14 and 15, Y at 16 and 17. Copying X over Y
  // makes the ratio 1:1 whatever the values were, so the size check needs at least 18 bytes.
  constexpr std::size_t kYDensity = 16;  // in the JFIF segment after the start marker
  REQUIRE(bytes.size() > kYDensity + 1);
  REQUIRE(std::equal(bytes.begin() + 6, bytes.begin() + 10, "JFIF"));
  bytes[kYDensity] = bytes[kYDensity - 2];
  bytes[kYDensity + 1] = bytes[kYDensity - 1];
  test::WriteBytes(file, bytes);
}

// A folder of pictures of different sizes, named so that name and size orders differ.
struct PictureFolder {
  fs::path path;
  std::vector<std::string> names;
  explicit PictureFolder(int count) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps parallel runs apart. Two folders alive at once in one process would
    // share this path, and the second would empty the first.
    path = fs::path(temp) / ("vq_panes_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(path);
    fs::create_directories(path);
    for (int i = 0; i < count; ++i) {
      // Counting from 10 keeps two digits for up to 90 pictures, so text order is also the order
      // of creation that the tests compare against.
      const std::string name = "pic" + std::to_string(10 + i) + ".jpg";
      // Sides jump about instead of growing: i = 0, 1, 2, 3 gives 64, 160, 256, 88. Odd pictures
      // are also 40 wider than tall, so none is taller than wide.
      const auto side = static_cast<std::uint32_t>(64 + ((i * 37) % 11) * 24);
      test::WriteJpeg8(path / name, side + (i % 2) * 40, side, 3, false);
      SquarePixels(path / name);
      names.push_back(name);
    }
  }
  ~PictureFolder() {
    // The overload with an error code is used because a destructor must not throw, and a failed
    // clean-up should not end the test run.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// Runs the window's messages for a while, as its message loop would.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds) {
  return WaitFor(
      [&] {
        MSG msg{};
        // The queue is emptied before each look at the condition, so it is judged after all
        // waiting input has been handled. With no window given, messages for the child controls
        // and their panes are fetched too.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
          TranslateMessage(&msg);
          DispatchMessageA(&msg);
        }
        return done();
      },
      milliseconds);
}

// The condition is never true, so the messages run for the full time. Tests use this after
// injected input, which has no effect until the window's thread dispatches it.
void Pump(DWORD milliseconds = 200) {
  (void)PumpUntil([] { return false; }, milliseconds);
}

// The window's side of the panes, as a test needs it: the folder services, clicks handed to
// the splitter, the overview and the grid below in turn, and thumbnails read on request.
class TestHost : public LightTablePaneHost {
 public:
  LightTableCallbacks callbacks = MakeLightTableCallbacks();
  // These three are borrowed from the PaneWindow that owns the panes. The window procedure tests
  // only the overview pointer, so all three have to be set before the host is attached to the
  // window.
  SplitterPane* splitter = nullptr;
  OverviewPane* overview = nullptr;
  ThumbnailGridPane* lower = nullptr;
  // Panes that asked for a reader wait here until the test calls ReadThumbnails, which makes
  // loading happen at a known moment instead of in the background.
  std::vector<ThumbnailGridPane*> toRead;
  std::string opened;
  int toolbarUpdates = 0;
  int notices = 0;
  // -1 means that no waiting stop has been seen. A test sets it back to -1 to prove that a later
  // call did not reload.
  int itemsWhenReaderStopped = -1;
  ThumbnailItem* hovered = nullptr;
  POINT hoverPoint{};

  const LightTableCallbacks* Callbacks() const override { return &callbacks; }
  void StartThumbnailReader(ThumbnailGridPane* pane) override { toRead.push_back(pane); }
  void StopThumbnailReader(bool wait) override {
    // The count is taken at the moment of the stop. Items a reader may still be using must outlive
    // it, so a reload has to show the old number here, not 0.
    if (wait) itemsWhenReaderStopped = overview->CountItems();
  }
  void ShowInfoAtPoint(LightTablePane*, ThumbnailItem* item, POINT point) override {
    hovered = item;
    hoverPoint = point;
  }
  void UpdateToolbarStates() override { ++toolbarUpdates; }
  // A drag takes place when the test says so; the record's items are kept, each named by
  // its place in the pane.
  int dragResult = -1;
  std::vector<std::uint64_t> dragged;
  std::uint64_t DraggedItemId(ThumbnailItem* item) override {
    // Places count from 1, as with ItemAt, so dragging the fourth to seventh pictures yields the
    // ids 4, 5, 6, 7.
    return static_cast<std::uint64_t>(overview->IndexOfItem(item));
  }
  int DragItems(int sourceKind, HGLOBAL record, HBITMAP image, POINT, POINT) override {
    const GdiObject<HBITMAP> taken(image);
    CHECK(sourceKind == 4);
    CHECK(image != nullptr);
    const UniqueGlobalLock locked = LockGlobal(record);
    // The lock is held until the function returns, so the bytes stay in place while the record is
    // decoded. GlobalSize can report more than was asked for at allocation, so the decoder may be
    // handed spare bytes after the record.
    const auto entries = DecodeDragRecord(
        {static_cast<const std::uint8_t*>(locked.Get().bytes), GlobalSize(record)});
    REQUIRE(entries);
    dragged.clear();
    for (const DraggedEntry& entry : *entries) {
      CHECK(entry.kind == kDragEntryItem);
      dragged.push_back(entry.itemId);
    }
    return dragResult;
  }
  void OpenImage(const char* path, bool, bool, bool) override { opened = path; }
  bool UpdateCursor(POINT p) override {
    // The splitter is asked first, and the overview only if the splitter does not claim the point,
    // so one pane alone decides the cursor.
    return splitter->UpdateCursor(p.x, p.y) || overview->UpdateCursor(p.x, p.y);
  }
  bool DispatchClick(POINT p, bool doubleClick) override {
    // The panes require this flag, but its value is dropped here. The tests see an opened picture
    // through OpenImage instead.
    bool open = false;
    for (LightTablePane* pane :
         {static_cast<LightTablePane*>(splitter), static_cast<LightTablePane*>(overview)})
      if (pane->OnMouseDown(p.x, p.y, &open, doubleClick)) return true;
    return false;
  }
  bool DispatchContextClick(POINT p) override { return overview->OnRightClick(p.x, p.y); }

  // What the reader thread does for the window, here on the window's thread.
  void ReadThumbnails() {
    for (ThumbnailGridPane* pane : toRead) {
      for (ThumbnailItem* item = pane->GetFirstItem(); item; item = item->GetNextItem()) {
        // Items that already have their result are passed over, so a pane queued twice costs only
        // a second walk through its list.
        if (!item->IsPending(false)) continue;
        (void)item->LoadThumbnail(ThumbnailLoad::kDisplay, false, true);
        pane->DrawItem(item, nullptr);
      }
    }
    // Cleared only after the walk. A pane must still be alive when ReadThumbnails runs, since the
    // list holds plain pointers.
    toRead.clear();
  }
};

// What a worker posts to the window while a gesture runs.
constexpr UINT kTestNotice = WM_APP + 7;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<TestHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages arrive while the window is being created, before the host is attached, and again
  // after the destructor detaches it. Both times the pointer is null and the default handling
  // applies.
  if (host && host->overview) {
    switch (message) {
      case WM_VSCROLL:
        // The handle in lParam tells which bar sent the message. One the overview does not accept
        // goes on to the default procedure.
        if (host->overview->HandleScrollMessage(wParam, reinterpret_cast<HWND>(lParam))) return 0;
        break;
      case kTestNotice:
        ++host->notices;
        return 0;
      case WM_SIZE:
        // Order matters: the panes first take note of the new parent size, then the splitter
        // divides the room, and only then are the overview's items laid out, because the number of
        // cells in a row depends on the final width.
        host->overview->OnParentResized();
        host->lower->OnParentResized();
        host->splitter->OnParentResized();
        host->splitter->ArrangeSplitPanes(true);
        host->overview->ArrangeItems();
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The test window with its controls and panes.
struct PaneWindow {
  // Declared first and so destroyed last: the panes keep a pointer to this host.
  TestHost host;
  HWND window = nullptr;
  std::unique_ptr<OverviewPane> overview;
  std::unique_ptr<SplitterPane> splitter;
  std::unique_ptr<ThumbnailGridPane> lower;

  PaneWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = "VqPaneTestWindow";
    // The class stays registered between test cases. For later windows this call fails, and the
    // first registration, with the same procedure, serves them.
    RegisterClassA(&wc);
    window = CreateWindowExA(0, wc.lpszClassName, "Light table panes",
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 820, 700, nullptr,
                             nullptr, wc.hInstance, nullptr);
    // For a child window the menu parameter carries the control id, widened to pointer size first.
    // GetDlgItem and the panes find the control by it.
    auto child = [&](const char* cls, int id, DWORD style, int x, int y, int w, int h) {
      CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), wc.hInstance, nullptr);
    };
    // Without SS_NOTIFY a static control is transparent to the mouse and its input would go to the
    // parent. The layout leaves no gaps: 10 + 360 = 370 starts the splitter, and 370 + 8 = 378
    // starts the lower grid.
    child("STATIC", IDC_LIGHT_TABLE_OVERVIEW, SS_NOTIFY, 10, 10, 760, 360);
    child("SCROLLBAR", kOverviewBar, SBS_VERT, 770, 10, 17, 360);
    child("STATIC", IDC_LIGHT_TABLE_SEPARATOR, SS_NOTIFY, 10, 370, 760, 8);
    child("STATIC", IDC_LIGHT_TABLE_ALBUM, SS_NOTIFY, 10, 378, 760, 270);
    child("SCROLLBAR", kAlbumBar, SBS_VERT, 770, 378, 17, 270);
    // The panes attach to controls that already exist, so the children above have to be created
    // first.
    overview = std::make_unique<OverviewPane>(window, IDC_LIGHT_TABLE_OVERVIEW, PaneSubclassProc);
    splitter = std::make_unique<SplitterPane>(window, IDC_LIGHT_TABLE_SEPARATOR, PaneSubclassProc);
    lower = std::make_unique<ThumbnailGridPane>(window, IDC_LIGHT_TABLE_ALBUM, PaneSubclassProc);
    for (LightTablePane* pane :
         {static_cast<LightTablePane*>(overview.get()),
          static_cast<LightTablePane*>(splitter.get()), static_cast<LightTablePane*>(lower.get())})
      pane->SetHost(&host);
    overview->SetScrollBarIds(kOverviewBar, 0);
    lower->SetScrollBarIds(kAlbumBar, 0);
    overview->EnableBackBuffer(true);
    lower->EnableBackBuffer(true);
    splitter->SetSplitPanes(overview.get(), lower.get());
    splitter->SetSplitRatio(0.6f);
    host.overview = overview.get();
    host.splitter = splitter.get();
    host.lower = lower.get();
    // The host is attached only once its three pane pointers are set. From here on, WM_SIZE and
    // WM_VSCROLL reach the panes.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&host));
    ShowWindow(window, SW_SHOW);
    // The zero size is never read: the handler has the panes work out their own places. This
    // forces one full layout before the first paint.
    SendMessageA(window, WM_SIZE, 0, 0);
    UpdateWindow(window);
    (void)test::Activate(window);
    Pump(300);
  }
  ~PaneWindow() {
    // Detached first, so that messages sent during the teardown cannot reach panes already
    // deleted. The panes then go before the window whose controls they are attached to.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    overview.reset();
    splitter.reset();
    lower.reset();
    DestroyWindow(window);
  }

  void Load(const fs::path& folder) {
    overview->SetFolder(folder.string(), true);
    // Works on what SetFolder has just queued through StartThumbnailReader, so it has to follow
    // that call. Painting comes after both, when the thumbnails exist.
    host.ReadThumbnails();
    overview->Paint();
    Pump(200);
  }
  // A point of the item's cell on the screen.
  POINT OnScreen(const ThumbnailItem& item, int dx = 0, int dy = 0) const {
    const RECT& thumb = item.ThumbRect();
    // Item rectangles do not move with scrolling, so the scroll position is taken off to get the
    // place in the control, which is then turned into screen coordinates for real mouse input.
    POINT p{(thumb.left + thumb.right) / 2 + dx - overview->GetScrollPosition(false),
            (thumb.top + thumb.bottom) / 2 + dy - overview->GetScrollPosition(true)};
    ClientToScreen(overview->Control(), &p);
    return p;
  }
  RECT PaneRect(const LightTablePane& pane) const {
    RECT r{};
    pane.GetPaneRect(&r);
    return r;
  }
};

// The window as a person sees it; with VQ_PANES_HOLD set the test waits there a moment,
// so the display can be captured from outside.
void Shot(HWND window, const char* name) {
  Pump(150);
  test::SaveScreenshot(window, name);
  if (std::getenv("VQ_PANES_HOLD")) Pump(2500);
}

std::vector<std::string> ItemNames(const ThumbnailGridPane& pane) {
  std::vector<std::string> names;
  for (ThumbnailItem* item = pane.GetFirstItem(); item; item = item->GetNextItem())
    names.push_back(fs::path(item->Path()).filename().string());
  return names;
}

// The distinct colours of a screen rectangle: a drawn thumbnail has many, a blank cell one.
std::size_t ColoursOnScreen(POINT centre, int half) {
  // A null window gives the whole screen, so this sees what is really displayed. With half = 18
  // and steps of 3 there are 13 x 13 = 169 samples, and anything covering the window changes the
  // result.
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  std::set<COLORREF> colours;
  for (int dy = -half; dy <= half; dy += 3)
    for (int dx = -half; dx <= half; dx += 3)
      colours.insert(GetPixel(screen.Get().dc, centre.x + dx, centre.y + dy));
  return colours.size();
}

void Click(POINT p, bool doubleClick = false) {
  test::ClickAt(p);
  if (doubleClick) {
    // The pause has to stay below the system's double click time, or the second click counts as a
    // new single one.
    Pump(60);
    test::ClickAt(p);
  }
  Pump(300);
}

// The cursor goes first: under Wine a pointer move drops the modifier keys sent before it.
void ClickWith(WORD key, POINT p) {
  SetCursorPos(p.x, p.y);
  Pump(60);
  REQUIRE(test::HoldKey(key));
  test::ClickHere();
  // The click is handled inside this pump, so the key is held across it. Releasing it earlier
  // could let the pane see a plain click.
  Pump(300);
  test::Key(key, false);
  Pump(100);
}

// A press at `from`, moves to `to` in steps and a release, sent from a thread of its own:
// the pane's drag loop runs on the window's thread meanwhile.
void DragOnOwnThread(POINT from, POINT to, HWND noticeTo = nullptr) {
  std::thread mover([from, to, noticeTo] {
    auto send = [](DWORD flags) {
      INPUT input{};
      input.type = INPUT_MOUSE;
      input.mi.dwFlags = flags;
      SendInput(1, &input, sizeof input);
    };
    SetCursorPos(from.x, from.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    send(MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 10; ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      // Each position is worked out from the start, so rounding does not add up and step 10 lands
      // exactly on the target. A drag of -100 moves 10 pixels a step.
      SetCursorPos(from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10);
      // Sent halfway, when the pane's drag loop should be running. Posting puts the message in the
      // window thread's queue, where that loop must not lose it.
      if (step == 5 && noticeTo) PostMessageA(noticeTo, kTestNotice, 0, 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    send(MOUSEEVENTF_LEFTUP);
  });
  // The gesture's pauses add up to 150 + 10 x 60 + 200 = 950 ms, so this outlasts it. Joining
  // first would leave the press unhandled until the button was already up.
  Pump(1800);
  mover.join();
  Pump(300);
}

TEST_CASE("the overview shows a folder in rows of thumbnails, sorted and resized") {
  // doctest runs the whole body again for each subcase, so each one starts with a fresh folder and
  // window. The folder is declared first so that it is deleted after the panes reading it.
  PictureFolder folder(14);
  PaneWindow w;
  w.Load(folder.path);
  OverviewPane& overview = *w.overview;
  REQUIRE(overview.CountItems() == 14);
  CHECK(ItemNames(overview) == folder.names);
  CHECK(overview.CountPending(true) == 0);
  for (ThumbnailItem* item = overview.GetFirstItem(); item; item = item->GetNextItem()) {
    CHECK(item->HasThumbnail());
    CHECK(item->IsSelectable());
    // Every picture of the folder is square or wider, and so is its thumbnail.
    const SIZE size = BitmapSize(item->Thumbnail());
    INFO(item->Path(), " ", size.cx, " x ", size.cy);
    CHECK(size.cx >= size.cy);
  }
  Shot(w.window, "panes_overview");

  SUBCASE("cells in rows from the top left, one pitch apart") {
    POINT line{};
    overview.GetScrollSteps(&line, nullptr);
    RECT inner{};
    overview.GetInnerClientRect(&inner);
    // The line step is also the distance between cells, and 10 is the margin. Places count from 1:
    // with 7 cells in a row, item 8 gives (8 - 1) % 7 = 0 and (8 - 1) / 7 = 1, the first cell of
    // the second row.
    const int perRow = (inner.right - inner.left - 10) / line.x;
    REQUIRE(perRow >= 2);
    for (int n = 1; n <= 14; ++n) {
      const RECT& cell = overview.ItemAt(n)->CellRect();
      CHECK(cell.left == inner.left + 10 + ((n - 1) % perRow) * line.x);
      CHECK(cell.top == inner.top + 10 + ((n - 1) / perRow) * line.y);
    }
    // Thumbnails are drawn, not left blank.
    CHECK(ColoursOnScreen(w.OnScreen(*overview.ItemAt(1)), 18) > 8);
  }

  SUBCASE("a narrower window puts fewer cells in a row") {
    // A copy, not a reference, since the new layout changes the item's own rectangle.
    const RECT before = overview.ItemAt(6)->CellRect();
    SetWindowPos(w.window, nullptr, 0, 0, 420, 700, SWP_NOMOVE | SWP_NOZORDER);
    Pump(300);
    const RECT after = overview.ItemAt(6)->CellRect();
    CHECK(after.top > before.top);
    CHECK(overview.ItemAt(1)->CellRect().top == overview.ItemAt(2)->CellRect().top);
    RECT pane{};
    overview.GetPaneRect(&pane);
    RECT client{};
    GetClientRect(w.window, &client);
    CHECK(pane.right == client.right - 20);
    Shot(w.window, "panes_overview_narrow");
  }

  SUBCASE("an item's progress bar shows its share, and none without a total") {
    ThumbnailItem& item = *overview.ItemAt(1);
    const RECT& thumb = item.ThumbRect();
    // Read from the pane's own surface, where its drawing lands first.
    const UniqueWindowDc pane = TakeWindowDc(overview.Control());
    // Item coordinates are used directly as control coordinates, which holds only while the pane
    // is not scrolled.
    auto at = [&](int x) { return GetPixel(pane.Get().dc, x, thumb.bottom - 4); };
    constexpr COLORREF kBar = RGB(49, 106, 197);
    item.SetProgressTotal(4);
    // 2 of 4 fills the left half, so a point near the left edge has the bar's colour and one near
    // the right edge its white background. With a total of 0 neither colour may appear.
    item.SetProgressValue(2);
    overview.DrawItem(&item, nullptr);
    CHECK(at(thumb.left + 6) == kBar);
    CHECK(at(thumb.right - 6) == RGB(255, 255, 255));
    item.SetProgressTotal(0);
    item.SetProgressValue(0);
    overview.DrawItem(&item, nullptr);
    CHECK(at(thumb.left + 6) != kBar);
    CHECK(at(thumb.right - 6) != RGB(255, 255, 255));
  }

  SUBCASE("sorting by size puts the largest file first and keeps the thumbnails") {
    overview.SetSortKey(SortKey::kSize, true);
    std::vector<std::uintmax_t> sizes;
    for (const std::string& name : ItemNames(overview))
      sizes.push_back(fs::file_size(folder.path / name));
    // Read backwards the sizes must rise, which means they fall from the first item on. Equal
    // sizes are allowed.
    CHECK(std::is_sorted(sizes.rbegin(), sizes.rend()));
    CHECK(ItemNames(overview) != folder.names);
    CHECK(overview.ItemAt(1)->HasThumbnail());
    CHECK(overview.ItemAt(1)->CellRect().left < overview.ItemAt(2)->CellRect().left);
    // A file gone since the folder was read does not lose the others their places.
    fs::remove(folder.path / folder.names[3]);
    overview.SetSortKey(SortKey::kName, true);
    auto names = folder.names;
    // The missing file is expected at the very end, with the others still in name order before it.
    names.erase(names.begin() + 3);
    names.push_back(folder.names[3]);
    CHECK(ItemNames(overview) == names);
  }

  SUBCASE("loading again stops the reader while the old items still exist") {
    overview.LoadFolder(false);
    CHECK(w.host.itemsWhenReaderStopped == 14);
    // The new items stay pending because nothing has called ReadThumbnails since the reload.
    CHECK(overview.CountPending(false) == 14);
  }

  SUBCASE("the same folder is not loaded again; an empty one is the desktop") {
    w.host.itemsWhenReaderStopped = -1;
    overview.SetFolder(folder.path.string(), true);
    CHECK(w.host.itemsWhenReaderStopped == -1);
    CHECK(overview.CountPending(true) == 0);
    overview.SetFolder("", false);
    CHECK(overview.GetFolder().empty());
    // A path too long to be stored is refused, not cut.
    overview.SetFolder(folder.path.string() + "\\" + std::string(300, 'x'), true);
    // The added name alone is longer than MAX_PATH, 260. The refused call leaves the folder as it
    // was before.
    CHECK(overview.GetFolder().empty());
  }

  SUBCASE("hovering over a picture tells the info pane where") {
    overview.SetInfoPane(w.lower.get());
    ThumbnailItem& item = *overview.ItemAt(2);
    RECT pane{};
    overview.GetPaneRect(&pane);
    const RECT& thumb = item.ThumbRect();
    bool overImage = false;
    CHECK(overview.OnMouseMove(pane.left + thumb.left + 10, pane.top + thumb.top + 12, &overImage));
    CHECK(overImage);
    CHECK(w.host.hovered == &item);
    CHECK(w.host.hoverPoint.x >= 10);
    CHECK_FALSE(overview.OnMouseMove(pane.right + 5, pane.top + 5, &overImage));
    // 5 pixels in is still the margin of 10 before the first cell: inside the pane, so the move is
    // accepted, but over no picture, so the earlier hover is cleared.
    CHECK(overview.OnMouseMove(pane.left + 5, pane.top + 5, &overImage));
    CHECK(w.host.hovered == nullptr);
  }

  SUBCASE("a larger size class makes larger cells") {
    POINT before{};
    overview.GetScrollSteps(&before, nullptr);
    overview.SetSizeClass(4);
    // The folder is loaded again to build items of the new size, which also queues the pane for
    // ReadThumbnails.
    overview.LoadFolder(false);
    w.host.ReadThumbnails();
    POINT after{};
    overview.GetScrollSteps(&after, nullptr);
    CHECK(after.x == before.x + 64);
    CHECK(RectWidth(overview.ItemAt(1)->ThumbRect()) == 128);
    overview.Paint();
    Shot(w.window, "panes_overview_128");
    // Fourteen cells of 128 no longer fit: the bar scrolls, and a page down shows the rest.
    SendMessageA(w.window, WM_VSCROLL, SB_PAGEDOWN,
                 reinterpret_cast<LPARAM>(GetDlgItem(w.window, kOverviewBar)));
    // Ends the scroll begun by the page down. IsScrolling is expected to be false only after it.
    SendMessageA(w.window, WM_VSCROLL, SB_ENDSCROLL,
                 reinterpret_cast<LPARAM>(GetDlgItem(w.window, kOverviewBar)));
    CHECK(overview.GetScrollPosition(true) > 0);
    CHECK_FALSE(overview.IsScrolling());
    CHECK_FALSE(overview.ItemAt(1)->IsVisibleInPane());
    CHECK(overview.ItemAt(14)->IsVisibleInPane());
  }
}

TEST_CASE("clicks select, extend, toggle and open with the real mouse") {
  PictureFolder folder(8);
  PaneWindow w;
  w.Load(folder.path);
  OverviewPane& overview = *w.overview;
  REQUIRE(overview.CountItems() == 8);
  auto selected = [&] {
    std::vector<int> out;
    for (int n = 1; n <= overview.CountItems(); ++n)
      if (overview.ItemAt(n)->IsSelected()) out.push_back(n);
    return out;
  };

  // Each click builds on the one before: 2 becomes the anchor, Shift extends to 5, Ctrl takes out
  // 3, and a plain click on 7 replaces everything. Every subcase therefore starts with only 7
  // selected.
  Click(w.OnScreen(*overview.ItemAt(2)));
  CHECK(selected() == std::vector<int>{2});
  ClickWith(VK_SHIFT, w.OnScreen(*overview.ItemAt(5)));
  CHECK(selected() == std::vector<int>{2, 3, 4, 5});
  ClickWith(VK_CONTROL, w.OnScreen(*overview.ItemAt(3)));
  CHECK(selected() == std::vector<int>{2, 4, 5});
  Click(w.OnScreen(*overview.ItemAt(7)));
  CHECK(selected() == std::vector<int>{7});
  Shot(w.window, "panes_selection");

  SUBCASE("a band dragged over the first row selects what it touches") {
    POINT from{6, 6};  // the margin before the first cell
    ClientToScreen(overview.Control(), &from);
    const POINT to = w.OnScreen(*overview.ItemAt(3));
    DragOnOwnThread(from, to);
    CHECK(selected() == std::vector<int>{1, 2, 3});
  }
  SUBCASE("pressing a selected picture drags the whole selection; Ctrl toggles it instead") {
    // The anchor is still 7, so Shift on 4 selects backwards, 4 to 7.
    ClickWith(VK_SHIFT, w.OnScreen(*overview.ItemAt(4)));
    REQUIRE(selected() == std::vector<int>{4, 5, 6, 7});
    // With 0 the host reports that the drag took place, and the press must then leave the
    // selection whole instead of reducing it to picture 5.
    w.host.dragResult = 0;
    Click(w.OnScreen(*overview.ItemAt(5)));
    CHECK(w.host.dragged == std::vector<std::uint64_t>{4, 5, 6, 7});
    CHECK(selected() == std::vector<int>{4, 5, 6, 7});
    w.host.dragged.clear();
    ClickWith(VK_CONTROL, w.OnScreen(*overview.ItemAt(5)));
    CHECK(w.host.dragged.empty());
    CHECK(selected() == std::vector<int>{4, 6, 7});
  }
  SUBCASE("a double click opens the picture") {
    Click(w.OnScreen(*overview.ItemAt(4)), true);
    CHECK(fs::path(w.host.opened).filename().string() == folder.names[3]);
  }
  SUBCASE("the context menu sorts") {
    // An open menu runs its own message loop on the window's thread, so the keys have to come from
    // another one. The first pause gives the menu time to appear; two steps down and Enter choose
    // its second entry.
    std::thread keys([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        test::Key(key, true);
        test::Key(key, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
      }
    });
    const POINT p = w.OnScreen(*overview.ItemAt(1));
    SetCursorPos(p.x, p.y);
    INPUT press[2]{};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, press, sizeof(INPUT));
    (void)PumpUntil([&] { return overview.GetSortKey() == SortKey::kSize; }, 3000);
    // Joined before the check, because destroying a thread that is still joinable ends the
    // program.
    keys.join();
    CHECK(overview.GetSortKey() == SortKey::kSize);
  }
}

TEST_CASE("the splitter follows the real mouse and keeps both panes their minimum") {
  PaneWindow w;
  const RECT start = w.PaneRect(*w.splitter);
  POINT grip{(start.left + start.right) / 2, (start.top + start.bottom) / 2};
  ClientToScreen(w.window, &grip);

  DragOnOwnThread(grip, {grip.x, grip.y - 100}, w.window);
  const RECT moved = w.PaneRect(*w.splitter);
  // A notice posted to the window during the drag is handled after it, not dropped.
  CHECK(w.host.notices == 1);
  // The first drag is well within the limits, so the bar moves by exactly the mouse's 100 pixels.
  // The subcases use this position as their reference.
  CHECK(moved.top == start.top - 100);
  CHECK(w.PaneRect(*w.overview).bottom == moved.top);
  CHECK(w.PaneRect(*w.lower).top == moved.bottom);
  CHECK(w.splitter->GetSplitRatio() < 0.6f);
  Shot(w.window, "panes_splitter");

  SUBCASE("dragged past the pane above, it stops at that pane's minimum") {
    const auto overviewHeight = [&] {
      return w.PaneRect(*w.overview).bottom - w.PaneRect(*w.overview).top;
    };
    // A drag lost while the machine is loaded is made again from where the bar is: it ends
    // at the same place.
    for (int attempt = 0; attempt < 3 && overviewHeight() != kMinimumPaneHeight; ++attempt) {
      const RECT bar = w.PaneRect(*w.splitter);
      POINT from{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
      ClientToScreen(w.window, &from);
      DragOnOwnThread(from, {from.x, from.y - 600});
    }
    CHECK(overviewHeight() == kMinimumPaneHeight);
  }
  SUBCASE("hiding the lower pane gives its room to the upper one and hides the bar") {
    // Kept from before hiding, as the measure of the room the upper pane has to gain.
    const RECT lower = w.PaneRect(*w.lower);
    (void)w.lower->Hide();
    CHECK_FALSE(w.lower->HitTest({(lower.left + lower.right) / 2, lower.bottom - 10}));
    // Hiding a pane does not move the others; the new division is made only by this call. The same
    // holds after Show, where the earlier positions must come back.
    w.splitter->ArrangeSplitPanes(true);
    CHECK(w.PaneRect(*w.overview).bottom == lower.bottom);
    CHECK_FALSE(w.splitter->IsVisible());
    CHECK(w.overview->HitTest({(lower.left + lower.right) / 2, lower.bottom - 10}));
    (void)w.lower->Show();
    w.splitter->ArrangeSplitPanes(true);
    CHECK(w.splitter->IsVisible());
    CHECK(w.PaneRect(*w.overview).bottom == moved.top);
    CHECK(w.PaneRect(*w.lower).top == moved.bottom);
  }
}

TEST_CASE("GDI+ stays up until the last pane is gone") {
  GdiPlusSession session;
  // Being static, the pointer can be used by the lambda below without a capture. It is set in a
  // separate statement because a static's initialiser runs only once.
  static GdiPlusSession* shared = nullptr;
  shared = &session;
  ShellServices services;
  services.gdiPlus = [] { return shared; };
  // Installed before the window is built, so that its panes use this session.
  SetShellServices(services);
  {
    PaneWindow w;
    REQUIRE(session.Start());
    // No messages are pumped between these resets: the host still holds plain pointers to the
    // panes, and the window procedure would follow them.
    w.splitter.reset();
    CHECK(session.Started());
    w.lower.reset();
    CHECK(session.Started());
    w.overview.reset();
    CHECK_FALSE(session.Started());
  }
  // The services are put back before the session goes out of scope, since the installed lambda
  // would otherwise return a pointer to a dead object.
  SetShellServices({});
}

}  // namespace
}  // namespace vq
