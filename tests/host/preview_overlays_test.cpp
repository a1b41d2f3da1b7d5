// The darkest and brightest point of the frame and the mask view on a preview item.
#include "pipeline/preview_harness.h"

#include <cstdlib>
#include <cstring>

#include "core/scratch_folder.h"
#include "core/win32_handles.h"
#include "retouch/region_record.h"
#include "retouch/region_tool_host.h"
#include "host/extreme_point.h"
#include "host/preview_overlays.h"
#include "pipeline/frame_recompute.h"

using vq::test::Harness;

namespace {

// Copies every row with its padding while the lock is held, so two snapshots compare byte for
// byte.
std::vector<std::uint8_t> Pixels(const vq::PackedDib& dib) {
  const vq::DibLock lock(dib);
  const vq::DibView& v = lock.View();
  return {v.pixels, v.pixels + std::size_t(v.stride) * v.height};
}

// Writes to the rendered picture, not to the display: the value shows there only after Settle has
// run.
void SetRenderPixel(Harness& h, int x, int y, std::uint8_t value) {
  const vq::DibLock lock(h.render);
  std::uint8_t* p = lock.View().Row(y) + std::size_t(x) * 4;
  p[0] = p[1] = p[2] = value;
}

int DisplayGrey(Harness& h, int x, int y) {
  const vq::DibLock lock(h.display);
  return lock.View().Row(y)[std::size_t(x) * 4];
}

struct Fields {
  int darkest = 0;  // how often the field was asked for each key's value
  int brightest = 0;
  int restored = 0;
};

// The callbacks hold a reference to `fields`, which therefore has to outlive the context.
vq::ExtremePointContext Context(Harness& h, Fields& fields) {
  vq::ExtremePointContext c;
  c.preview = &h.preview;
  c.mainWindow = h.window;
  c.showResolution = [&fields](bool brightest) {
    ++(brightest ? fields.brightest : fields.darkest);
  };
  c.restoreResolutionFields = [&fields] { ++fields.restored; };
  return c;
}

// The frame's area shown corrected, as the preview keeps it between two key presses.
void Settle(Harness& h) {
  vq::RecomputeFlags flags;
  flags.neighbours = vq::NeighbourFrames::All;
  vq::RecomputePreview(h.preview, h.frames.Head(), flags);
}

}  // namespace

TEST_CASE("holding F5 marks the frame's darkest pixels; releasing restores the preview") {
  Harness h(0);
  vq::SetArea(&h.frames.Head(), {1.0, 1.0, 3.0, 2.0});  // pixels 100..400 x 100..300
  vq::SetUnrotated(&h.frames.Head(), {1.0, 1.0, 3.0, 2.0});
  SetRenderPixel(h, 150, 200, 3);
  SetRenderPixel(h, 320, 250, 3);
  SetRenderPixel(h, 20, 20, 0);  // darker, outside the frame
  // Settle brings the pixels into the display, so it comes after they are set and before the
  // snapshot that Hide must restore.
  Settle(h);
  const auto before = Pixels(h.display);
  Fields fields;
  vq::ExtremePointContext c = Context(h, fields);
  vq::ExtremePointMarker marker;
  marker.Show(c, false);
  CHECK(DisplayGrey(h, 150, 200) == 255);  // both darkest pixels show white
  CHECK(DisplayGrey(h, 320, 250) == 255);
  CHECK(DisplayGrey(h, 20, 20) != 255);  // not searched
  REQUIRE(marker.MarkerRect());
  const RECT m = *marker.MarkerRect();
  CHECK((m.left <= 320 && m.right > 320 && m.top <= 250 && m.bottom > 250));  // on the last one
  CHECK(fields.darkest == 1);
  marker.Hide(c);
  CHECK_FALSE(marker.MarkerRect());
  CHECK(fields.restored == 1);
  CHECK(Pixels(h.display) == before);
}

TEST_CASE(
    "the inset is limited to 80 percent; F6 without a preview only shows the scan resolution") {
  Harness h(0);
  vq::SetArea(&h.frames.Head(), {0.0, 0.0, 5.0, 4.0});
  // 42 % from the left and the top: inside what an inset of 80 % leaves, outside 90 %.
  SetRenderPixel(h, 210, 168, 255);
  Settle(h);
  Fields fields;
  vq::ExtremePointContext c = Context(h, fields);
  // Without the limit, 90 percent would leave x 225..275 and y 180..220 of the 500 x 400 pixels
  // and miss (210, 168). At 80 percent 200..300 x 160..240 is left, which holds it.
  c.frameInsetPercent = 90;
  vq::ExtremePointMarker marker;
  marker.Show(c, true);
  CHECK(DisplayGrey(h, 210, 168) == 0);  // the brightest pixel shows black
  marker.Hide(c);

  // With an empty display there is nothing to search, yet the field is still asked and restored;
  // the counts of 2 include the first Show and Hide.
  h.display = vq::PackedDib{};
  vq::ExtremePointMarker none;
  none.Show(c, true);
  CHECK_FALSE(none.MarkerRect());
  CHECK(fields.brightest == 2);
  none.Hide(c);
  CHECK(fields.restored == 2);
}

TEST_CASE("the mask view darkens what lies outside the frame's mask until F7 is let go") {
  Harness h(0);
  vq::test::ScratchFolder folder;
  vq::UniqueFileHandle file{vq::OpenOrCreateFile(folder.File("prefs.prf").c_str())};
  REQUIRE(file);
  // The store only borrows the file's handle, so `file` has to stay open as long as the host can
  // hand the store out.
  const vq::ResourceFile store{file.Get(), vq::StoreKind::Own};
  vq::RegionToolHost host;
  host.preferencesStore = [store] { return store; };
  vq::SetRegionToolHost(host);
  // Drawn on a picture of half the size: the middle of the image.
  REQUIRE(vq::StoreRegionRecord(store, vq::Region::FromRect({50, 50, 200, 150}), 1, "Sky",
                                {0, 0, 250, 200}, vq::kMaskRecordType));
  std::strcpy(h.frames.Head().maskName, "Sky");
  Settle(h);
  const auto before = Pixels(h.display);
  // The mask's 50..200 x 50..150 doubles to 100..400 x 100..300 on the image, so (250, 200) lies
  // inside it and (20, 20) outside.
  const int inside = DisplayGrey(h, 250, 200), outside = DisplayGrey(h, 20, 20);
  REQUIRE(vq::ShowMaskOverlay(h.preview));
  CHECK(DisplayGrey(h, 250, 200) == inside);
  // The darkening takes 40 off and stops at 0: a grey of 100 would become 60, one of 30 would
  // become 0.
  CHECK(DisplayGrey(h, 20, 20) == std::max(0, outside - 40));
  // A pause to look at the screen, the window painting meanwhile.
  if (const char* pause = std::getenv("VQ_MASK_VIEW_PAUSE")) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(pause));
    InvalidateRect(h.item, nullptr, FALSE);
    // Messages are dispatched during the wait so that the item gets its WM_PAINT; the variable
    // gives the time in milliseconds.
    while (GetTickCount() < end) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(20);
    }
  }
  vq::HideMaskOverlay(h.preview);
  CHECK(Pixels(h.display) == before);
  // The host outlasts this case, so it is reset before the file and folder it leads to go away.
  vq::SetRegionToolHost({});
}

TEST_CASE("without a stored mask the mask view changes nothing") {
  Harness h(0);
  Settle(h);
  const auto before = Pixels(h.display);
  CHECK_FALSE(vq::ShowMaskOverlay(h.preview));
  vq::HideMaskOverlay(h.preview);
  CHECK(Pixels(h.display) == before);
}

namespace {

// The item's pixels as the screen shows them.
std::vector<COLORREF> ScreenPixels(HWND item) {
  RECT r{};
  GetClientRect(item, &r);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(item);
  std::vector<COLORREF> pixels;
  // Pixels are gathered row by row, so index i later gives x = i % width and y = i / width; the
  // client width has to equal kItemWidth for that.
  for (int y = 0; y < r.bottom; y += 1)
    for (int x = 0; x < r.right; x += 1) pixels.push_back(GetPixel(dc.Get(), x, y));
  return pixels;
}

}  // namespace

TEST_CASE("frame numbers are written at the centres of the frames") {
  Harness h(0);
  vq::SetArea(&h.frames.Head(), {0.5, 0.5, 1.0, 1.0});  // centre (100, 100)
  vq::FrameSettings second = h.frames.Head();
  vq::SetArea(&second, {3.0, 2.5, 1.0, 1.0});  // centre (350, 300)
  h.frames.AppendFrameCopy(second);
  h.PaintOriented();
  // GDI may batch drawing calls; the flush makes sure they are carried out before the pixels are
  // read.
  GdiFlush();
  const auto before = ScreenPixels(h.item);
  vq::DrawFrameNumbers(h.preview);
  GdiFlush();
  const auto after = ScreenPixels(h.item);
  int nearFirst = 0, nearSecond = 0, elsewhere = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Only pixels changed by the numbers are counted, sorted by whether they lie less than 12
    // pixels from a frame's centre both across and down.
    if (after[i] == before[i]) continue;
    const int x = int(i % vq::test::kItemWidth), y = int(i / vq::test::kItemWidth);
    if (std::abs(x - 100) < 12 && std::abs(y - 100) < 12) {
      ++nearFirst;
    } else if (std::abs(x - 350) < 12 && std::abs(y - 300) < 12) {
      ++nearSecond;
    } else {
      ++elsewhere;
    }
  }
  CHECK(nearFirst > 5);
  CHECK(nearSecond > 5);
  CHECK(elsewhere == 0);
}
