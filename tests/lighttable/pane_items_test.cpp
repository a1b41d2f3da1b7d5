// The items and lists of the grid panes, and the drawing helpers, on memory bitmaps: no
// window is shown.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform_rect.h"
#include "formats/sample_images.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"
#include "lighttable/thumbnail_reader.h"
#include "ui/gui_input.h"
#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"
#include "ui/gdi_bitmaps.h"

namespace vq {
namespace {

// A 32-bit section filled with one colour.
GdiObject<HBITMAP> Section(int width, int height, COLORREF fill) {
  // The section is owned from the moment it is known to exist. The selection into the memory DC
  // ends with the function, and it has to: GDI lets a bitmap be selected into one DC at a time,
  // and the callers select it again.
  HBITMAP bitmap = nullptr;
  void* bits = nullptr;
  REQUIRE(CreateRectDib(nullptr, {0, 0, width, height}, &bitmap, &bits, 32));
  GdiObject<HBITMAP> owned(bitmap);
  const MemoryDcSelection dc(nullptr, owned.Get());
  const GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
  const RECT all{0, 0, width, height};
  FillRect(dc.Dc(), &all, brush.Get());
  return owned;
}

// Reads the colours row by row from the top, so the pixel at x, y is at y * width + x. The bitmap
// must not be selected into another DC meanwhile.
std::vector<COLORREF> Pixels(HBITMAP bitmap) {
  const SIZE size = BitmapSize(bitmap);
  const MemoryDcSelection dc(nullptr, bitmap);
  std::vector<COLORREF> out;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) out.push_back(GetPixel(dc.Dc(), x, y));
  return out;
}

// A pane without a window, with a helper that puts items in the state most tests start from:
// selectable, not pending and without a thumbnail. The paths need not exist, as the list only
// compares them.
struct Pane {
  ThumbnailGridPane pane{nullptr, 0, nullptr};
  ThumbnailItem* Add(const std::string& path) {
    // The item goes into the pane's list, and the pointer returned is for looking only. A test
    // deletes an item itself only after taking it out with RemoveItem.
    auto* item = new ThumbnailItem(nullptr, 0, &pane);
    item->SetFileInfo({}, {0, 0, 64, 64}, {}, true, path);
    item->SetSelectable(true);
    item->SetPending(false);
    pane.AppendItem(item);
    return item;
  }
  // Walks the forward links from the first item, so a broken link shows as a wrong or short list.
  // The backward links are checked apart.
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (ThumbnailItem* i = pane.GetFirstItem(); i; i = i->GetNextItem()) out.push_back(i->Path());
    return out;
  }
};

TEST_CASE("a grid pane's list keeps its links through every change") {
  Pane p;
  // Positions count from 1, and 0 as an index means that the item is not in the pane.
  CHECK(p.pane.CountItems() == 0);
  CHECK(p.pane.ItemAt(1) == nullptr);
  // An empty selection does not count as all JPEG.
  CHECK_FALSE(p.pane.SelectionIsAllJpeg());
  ThumbnailItem* a = p.Add("C:\\f\\a.jpg");
  ThumbnailItem* b = p.Add("C:\\f\\b.tif");
  ThumbnailItem* c = p.Add("C:\\f\\c.JPEG");
  ThumbnailItem* d = p.Add("C:\\f\\d.jpg");
  using Names = std::vector<std::string>;

  // Neighbours point at each other, so exchanging their links is a case of its own: done as for
  // distant items, one could end up linked to itself.
  p.pane.SwapItems(b, c);  // neighbours
  CHECK(p.Order() == Names{"C:\\f\\a.jpg", "C:\\f\\c.JPEG", "C:\\f\\b.tif", "C:\\f\\d.jpg"});
  // Both ends move here, so the pane's first item has to change, and the links that lead out of
  // the list have to be null again.
  p.pane.SwapItems(a, d);  // the first with the last
  CHECK(p.Order() == Names{"C:\\f\\d.jpg", "C:\\f\\c.JPEG", "C:\\f\\b.tif", "C:\\f\\a.jpg"});
  CHECK(p.pane.GetFirstItem() == d);
  CHECK(d->GetPreviousItem() == nullptr);
  CHECK(a->GetNextItem() == nullptr);
  CHECK(a->GetPreviousItem() == b);

  // With true the second item goes behind the first: a lands after d. With false, below, it goes
  // in front, and b becomes the new first item.
  p.pane.MoveItemNextTo(d, a, true);
  CHECK(p.Order() == Names{"C:\\f\\d.jpg", "C:\\f\\a.jpg", "C:\\f\\c.JPEG", "C:\\f\\b.tif"});
  p.pane.MoveItemNextTo(d, b, false);
  CHECK(p.pane.GetFirstItem() == b);
  // Made for this pane but never appended: belonging to the list is decided by the links, not by
  // the pane an item was made with.
  ThumbnailItem stranger(nullptr, 0, &p.pane);
  p.pane.MoveItemNextTo(d, &stranger, true);  // not in the pane: nothing happens
  CHECK(p.pane.CountItems() == 4);
  CHECK(p.pane.IndexOfItem(&stranger) == 0);

  // The order is now b, d, a, c, so c is fourth. The plain path search heeds upper and lower case,
  // the other two do not, and the last takes the file name without its folder.
  CHECK(p.pane.IndexOfPath("C:\\f\\c.JPEG") == 4);
  CHECK(p.pane.FindItemByPath("c:\\f\\c.jpeg") == nullptr);
  CHECK(p.pane.FindItemByPathNoCase("c:\\f\\c.jpeg") == c);
  CHECK(p.pane.FindItemByName("C.JPEG") == c);

  (void)a->SetSelected(true);
  (void)c->SetSelected(true);
  // Both .jpg and .JPEG count as JPEG; the .tif selected next spoils it.
  CHECK(p.pane.SelectionIsAllJpeg());
  (void)b->SetSelected(true);
  CHECK_FALSE(p.pane.SelectionIsAllJpeg());
  // Selected items are numbered in list order and not in the order of selecting: b was selected
  // last but stands first.
  CHECK(p.pane.SelectedItemAt(1) == b);
  CHECK(p.pane.CountSelected() == 3);

  // With false the item is only unlinked and handed back, so the test has to delete it. As b was
  // the first item, d takes its place.
  ThumbnailItem* taken = p.pane.RemoveItem(b, false);
  CHECK(taken == b);
  CHECK(p.pane.GetFirstItem() == d);
  CHECK(p.pane.CountItems() == 3);
  delete taken;
  // Takes out a and c, which are still selected, and must keep the list whole while doing so.
  p.pane.RemoveItems(ItemSet::kSelected);
  CHECK(p.Order() == Names{"C:\\f\\d.jpg"});
}

TEST_CASE("moving panes and items suspends painting and gives the flag back") {
  LightTablePaneHost host;
  Pane p;
  p.pane.SetHost(&host);
  // Tried with the flag off and on: MovePane has to put back the value it found. Simply switching
  // painting on at the end would pass only the second case.
  host.SetPaintEnabled(false);
  p.pane.MovePane({0, 0, 10, 10}, false);
  CHECK_FALSE(host.PaintEnabled());
  host.SetPaintEnabled(true);
  p.pane.MovePane({0, 0, 10, 10}, false);
  CHECK(host.PaintEnabled());
  // MoveItem differs from MovePane: painting is on afterwards, even though it was off before the
  // call.
  host.SetPaintEnabled(false);
  p.pane.MoveItem(0, {0, 0, 10, 10}, false);
  CHECK(host.PaintEnabled());
}

TEST_CASE("rectangle relations seen from the first rectangle") {
  Pane p;
  const RECT a{100, 100, 200, 200};
  struct Row {
    RECT b;
    std::uint32_t relation;
  };
  // One rectangle for each place around a, which spans 100 to 200 both ways. The first lies
  // between x 120 and 180, within that span, and ends at y 50, so it is above; the second starts
  // at x 250, past the right edge, so it is above right. The last has its top left corner inside
  // a.
  const Row rows[] = {
      {{120, 10, 180, 50}, kAbove},          {{250, 10, 300, 50}, kAboveRight},
      {{250, 120, 300, 180}, kRight},        {{250, 250, 300, 300}, kBelowRight},
      {{120, 250, 180, 300}, kBelow},        {{10, 250, 50, 300}, kBelowLeft},
      {{10, 120, 50, 180}, kLeft},           {{10, 10, 50, 50}, kAboveLeft},
      {{150, 150, 300, 300}, kCornerInside},
  };
  for (const Row& row : rows) {
    // Each rectangle is tried against all nine relations and must answer to its own and to none of
    // the others.
    for (const Row& other : rows)
      CHECK(p.pane.RectsOverlap(a, row.b, other.relation) == (&row == &other));
  }
}

TEST_CASE("item states") {
  Pane p;
  ThumbnailItem* item = p.Add("C:\\f\\a.jpg");
  SUBCASE("an unselectable item is neither selected nor band-marked") {
    item->SetSelectable(false);
    CHECK_FALSE(item->SetSelected(true));
    CHECK_FALSE(item->SetBandMarked(true));
    // No longer waiting and still not selectable is what makes an item unreadable.
    item->SetPending(false);
    CHECK(item->IsUnreadable());
  }
  SUBCASE("pending: not when hidden, and not asked without bitmap once there is one") {
    // The argument asks for items without a bitmap: with true an item that has one no longer
    // counts as pending, with false it still does.
    item->SetPending(true);
    CHECK(item->IsPending(true));
    item->SetThumbnailCached(true);
    // Setting an item to pending also drops its cached mark, so that the old thumbnail is not
    // taken for the current one.
    item->SetPending(true);
    CHECK_FALSE(item->IsThumbnailCached());
    item->SetFileInfo(Section(8, 8, RGB(1, 2, 3)), {0, 0, 64, 64}, {}, true, item->Path());
    CHECK_FALSE(item->IsPending(true));
    CHECK(item->IsPending(false));
    item->SetHidden(true);
    CHECK_FALSE(item->IsPending(false));
  }
  SUBCASE("a copy owns its own thumbnail") {
    item->SetFileInfo(Section(40, 20, RGB(200, 10, 10)), {0, 0, 64, 64}, {}, true, item->Path());
    item->AddOrientationChange(1, false, false);
    ThumbnailItem copy(nullptr, 0, &p.pane);
    copy.CopyFrom(*item);
    REQUIRE(copy.HasThumbnail());
    // Two handles, so deleting the thumbnail of one item must leave the other's usable, as the
    // width read afterwards shows.
    CHECK(copy.Thumbnail() != item->Thumbnail());
    CHECK(copy.Pending().quarterTurn);
    item->DeleteThumbnail();
    CHECK(BitmapSize(copy.Thumbnail()).cx == 40);
    // Made from the copy, whose source has lost its thumbnail by now. The pending turn and the
    // path have to come along a second time.
    const std::unique_ptr<ThumbnailItem> clone = copy.Clone(nullptr, 0, &p.pane);
    CHECK(clone->Pending().quarterTurn);
    CHECK(clone->Path() == copy.Path());
  }
  SUBCASE("a scaled copy is the thumbnail divided by the scale") {
    item->SetFileInfo(Section(40, 20, RGB(0, 90, 0)), {0, 0, 64, 64}, {}, true, item->Path());
    item->SetScale(2.0f);
    const GdiObject<HBITMAP> half = item->CreateBitmapCopy(true);
    CHECK(BitmapSize(half.Get()).cx == 20);
    CHECK(BitmapSize(half.Get()).cy == 10);
    // In a bitmap 20 wide, entry 55 is column 15 of row 2. Scaling one plain colour must not
    // change it.
    CHECK(Pixels(half.Get())[55] == RGB(0, 90, 0));
  }
  SUBCASE("a pending quarter turn applied to the thumbnail turns it and is cleared") {
    item->SetFileInfo(Section(40, 20, RGB(0, 0, 255)), {0, 0, 64, 64}, {}, true, item->Path());
    // One quarter turn and no mirroring.
    item->AddOrientationChange(1, false, false);
    item->ApplyPendingOrientationToBitmap();
    CHECK(BitmapSize(item->Thumbnail()).cx == 20);
    CHECK(BitmapSize(item->Thumbnail()).cy == 40);
    // The turn is now in the pixels. Were it still pending, it would be applied a second time.
    CHECK_FALSE(item->Pending().Any());
  }
}

// The window's side of a pane whose thumbnail service counts what it is asked to render.
struct CountingHost : LightTablePaneHost {
  LightTableCallbacks callbacks = MakeLightTableCallbacks();
  int renders = 0;
  CountingHost() {
    // Counts the call and then renders as usual, so the items behave as ever. The function keeps a
    // pointer to this host, so the host must stay where it was made.
    callbacks.renderThumbnail = [this](const ThumbnailRequest& request, RenderedThumbnail& out) {
      ++renders;
      return RenderThumbnailPixels(request, out);
    };
  }
  const LightTableCallbacks* Callbacks() const override { return &callbacks; }
};

TEST_CASE("the items take the reader's pixels: a visit decodes each file once") {
  namespace fs = std::filesystem;
  // Set up before the reader starts and taken down at the very end, after the reader is gone.
  InitThumbnailCacheLock();
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // The process number keeps test programs that run side by side out of each other's folder.
  const fs::path folder = fs::path(temp) / ("vq_items_" + std::to_string(GetCurrentProcessId()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The sample writer's pixels are twice as high as wide: 400 x 100 shows as 400 x 200.
  const test::JpegMarkerBlock turned[] = {test::ExifOrientationSegment(6)};
  test::WriteJpeg8(folder / "wide.jpg", 400, 100, 3, false);
  test::WriteJpeg8(folder / "turned.jpg", 300, 150, 3, false, turned);
  test::WriteJpeg8(folder / "tall.jpg", 200, 200, 3, false);

  CountingHost host;
  Pane p;
  p.pane.SetHost(&host);
  std::vector<ThumbnailJob> jobs;
  for (const char* name : {"wide.jpg", "turned.jpg", "tall.jpg"}) {
    ThumbnailItem* item = p.Add((folder / name).string());
    item->SetPending(true);
    // The size is read before the job is added, so the jobs are numbered 1, 2, 3, which are the
    // positions ItemAt takes below.
    jobs.push_back({static_cast<std::size_t>(jobs.size() + 1), item->Path(), true});
  }
  // The reader gets the box of the item's own size class, so its pixels fit the item without being
  // rendered again.
  const int side = ThumbnailSizeForCode(p.pane.GetFirstItem()->LoadSizeClass());
  ThumbnailReaderSettings settings;
  settings.box = {side, side};

  // Guards the three variables below, which the reader's callbacks fill while the test waits for
  // the end.
  std::mutex mutex;
  std::map<std::string, int> decodes;
  std::vector<ThumbnailReaderEvent> events;
  bool finished = false;
  {
    // The reader lives in a block of its own: it is gone before the events are gone through
    // without the lock.
    ThumbnailReader reader(
        [&](ThumbnailReaderEvent&& e) {
          const std::lock_guard lock(mutex);
          if (e.kind == ThumbnailReaderEvent::Kind::Thumbnail) events.push_back(std::move(e));
          if (e.kind == ThumbnailReaderEvent::Kind::Finished) finished = true;
        },
        [&](const ThumbnailRequest& request, RenderedThumbnail& out) {
          // Rendering happens outside the lock, which is held only for the counting. Only
          // renderings that really decoded the file are counted.
          const bool drawn = RenderThumbnailPixels(request, out);
          const std::lock_guard lock(mutex);
          if (out.decoded) ++decodes[request.path];
          return drawn;
        });
    (void)reader.Start(std::move(jobs), settings);
    REQUIRE(test::WaitFor(
        [&] {
          const std::lock_guard lock(mutex);
          return finished;
        },
        20000));
  }
  // What the window does with each posted thumbnail.
  for (const ThumbnailReaderEvent& e : events) {
    ThumbnailItem* item = p.pane.ItemAt(static_cast<int>(e.item));
    REQUIRE(item != nullptr);
    // A quick thumbnail is passed as not final, so the item goes on waiting and can still take the
    // full one.
    CHECK(item->TakeReadThumbnail(e.thumbnail, !e.quick));
  }
  // No item asked the host to render: all the pixels came from the reader.
  CHECK(host.renders == 0);
  CHECK(decodes == std::map<std::string, int>{{(folder / "wide.jpg").string(), 1},
                                              {(folder / "turned.jpg").string(), 1},
                                              {(folder / "tall.jpg").string(), 1}});
  struct Expected {
    LONG width, height;
    bool turned;
  };
  // The sizes are the shown sizes fitted into 128 x 128: 400 x 200 gives 128 x 64, and 200 x 400
  // gives 64 x 128. The turned picture is 300 x 300, so its turn cannot show in the size and is
  // checked by the pending quarter turn.
  const Expected expected[] = {{128, 64, false}, {128, 128, true}, {64, 128, false}};
  ThumbnailItem* item = p.pane.GetFirstItem();
  for (const Expected& e : expected) {
    CAPTURE(item->Path());
    REQUIRE(item->HasThumbnail());
    CHECK(BitmapSize(item->Thumbnail()).cx == e.width);
    CHECK(BitmapSize(item->Thumbnail()).cy == e.height);
    CHECK(item->Pending().quarterTurn == e.turned);
    CHECK(item->IsSelectable());
    CHECK_FALSE(item->IsPending(false));
    item = item->GetNextItem();
  }
  // Taken again, a thumbnail is refused: the item is no longer pending.
  CHECK_FALSE(p.pane.GetFirstItem()->TakeReadThumbnail(events.front().thumbnail, true));
  DeleteThumbnailCacheLock();
  fs::remove_all(folder);
}

TEST_CASE("a quick thumbnail leaves the item waiting; a display path's item loads its own") {
  Pane p;
  ThumbnailItem* item = p.Add("C:\\f\\a.jpg");
  item->SetPending(true);
  RenderedThumbnail quick;
  quick.pixels.width = 16;
  quick.pixels.height = 8;
  // These pixels hold red in the third byte, a COLORREF holds it in the lowest, so this has to
  // read back as RGB(255, 0, 0).
  quick.pixels.pixels.assign(16 * 8, 0x00ff0000u);
  REQUIRE(item->TakeReadThumbnail(quick, false));
  CHECK(item->HasThumbnail());
  CHECK(item->IsPending(false));
  CHECK(Pixels(item->Thumbnail())[3] == RGB(255, 0, 0));
  // An empty result is refused and changes nothing: the item keeps waiting.
  CHECK_FALSE(item->TakeReadThumbnail(RenderedThumbnail{}, true));  // no pixels
  CHECK(item->IsPending(false));

  ThumbnailItem* shown = p.Add("C:\\f\\b.jpg");
  shown->SetPending(true);
  // The item is to show the thumbnail of another file than its own path, so pixels offered for it
  // are refused and it stays without one.
  shown->SetDisplayPath("C:\\f\\b.tif");
  shown->SetUseDisplayPathThumbnail(true);
  CHECK_FALSE(shown->TakeReadThumbnail(quick, true));
  CHECK_FALSE(shown->HasThumbnail());
}

TEST_CASE("drawing helpers") {
  SUBCASE("a region turned a quarter about its own centre stands on end") {
    // Turned about its centre at 20, 10, the 40 x 20 rectangle becomes 20 wide and 40 high. One
    // pixel is allowed for rounding.
    const GdiObject<HRGN> region = CreateRotatedRectRegion({0, 0, 40, 20}, nullptr, 0, 90.0);
    REQUIRE(region);
    RECT box{};
    GetRgnBox(region.Get(), &box);
    CHECK(std::abs(RectWidth(box) - 20) <= 1);
    CHECK(std::abs(RectHeight(box) - 40) <= 1);
    // Without a turn the inset of 5 comes off each side exactly, so no rounding is allowed here.
    const GdiObject<HRGN> inset = CreateRotatedRectRegion({0, 0, 40, 20}, nullptr, 5, 0.0);
    GetRgnBox(inset.Get(), &box);
    const RECT shrunk{5, 5, 35, 15};
    CHECK(EqualRect(&box, &shrunk));
  }
  SUBCASE("an inverted outline drawn twice leaves nothing") {
    const GdiObject<HBITMAP> picture = Section(60, 60, RGB(10, 120, 200));
    const std::vector<COLORREF> before = Pixels(picture.Get());
    {
      // The block ends the selection, so that Pixels can select the bitmap itself afterwards.
      const MemoryDcSelection dc(nullptr, picture.Get());
      DrawRotatedRectXor(dc.Dc(), {10, 10, 50, 40}, nullptr, 30.0);
    }
    CHECK(Pixels(picture.Get()) != before);
    {
      const MemoryDcSelection dc(nullptr, picture.Get());
      // Inverting the same pixels again restores them, which works only with the same rectangle
      // and angle as before.
      DrawRotatedRectXor(dc.Dc(), {10, 10, 50, 40}, nullptr, 30.0);
    }
    CHECK(Pixels(picture.Get()) == before);
  }
  SUBCASE("the three-dimensional frame: light top left, black bottom right") {
    const GdiObject<HBITMAP> picture = Section(20, 20, RGB(0, 255, 0));
    const MemoryDcSelection dc(nullptr, picture.Get());
    DrawThreeDFrame(dc.Dc(), 0, 0, 20, 20, FrameScheme::kGrey);
    // Row 5 is clear of the corners: three columns of frame on the left, two on the right, and the
    // middle keeps the picture's green. Each grey has three equal bytes, so the byte order of a
    // COLORREF does not matter.
    CHECK(GetPixel(dc.Dc(), 0, 5) == 0xDFDFDF);
    CHECK(GetPixel(dc.Dc(), 1, 5) == RGB(255, 255, 255));
    CHECK(GetPixel(dc.Dc(), 2, 5) == 0xC0C0C0);
    CHECK(GetPixel(dc.Dc(), 18, 5) == 0x7F7F7F);
    CHECK(GetPixel(dc.Dc(), 19, 5) == RGB(0, 0, 0));
    CHECK(GetPixel(dc.Dc(), 10, 10) == RGB(0, 255, 0));
  }
  SUBCASE("a saved clip region comes back") {
    const GdiObject<HBITMAP> picture = Section(20, 20, 0);
    const MemoryDcSelection dc(nullptr, picture.Get());
    const GdiObject<HRGN> clip(CreateRectRgn(2, 2, 8, 8));
    SelectClipRgn(dc.Dc(), clip.Get());
    {
      const SavedClipRegion saved(dc.Dc());
      // Selecting no region lifts the clipping altogether. The clip has to come back when the
      // block ends.
      SelectClipRgn(dc.Dc(), nullptr);
    }
    RECT box{};
    CHECK(GetClipBox(dc.Dc(), &box) == SIMPLEREGION);
    // If the clip had not come back, the box would reach to the bitmap's edge at 20.
    CHECK(box.right == 8);
  }
}

}  // namespace
}  // namespace vq
