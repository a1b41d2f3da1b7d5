// The palette column: packing without gaps, parking, the reserved rows and the preview's
// minimum size.
#include <doctest/doctest.h>

#include <algorithm>

#include "host/resource_ids.h"
#include "host/tool_palette_layout.h"

namespace {

using vq::PaletteEntry;

// The column as the template gives it: every item 20 x 18 at one place; arranging packs it.
vq::PaletteTable ArrangedTable() {
  // Home boxes start 24 apart and 18 high, so entry 2 begins at top 54 and ends at bottom 72. The
  // items take their places from PaletteItemOrder, and arranging then rewrites the boxes.
  vq::PaletteTable t;
  const auto order = vq::PaletteItemOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    t.entries[i].itemId = order[i];
    t.entries[i].home = {6, 6 + static_cast<std::int32_t>(i) * 24, 26,
                         24 + static_cast<std::int32_t>(i) * 24};
  }
  vq::ArrangePaletteColumn(t.entries, false);
  return t;
}

// The id must be in the table, because the result of the search is dereferenced without a test for
// the end. The reference points into the table passed in, so it must not outlive it, and it shows
// later collapses.
const PaletteEntry& Entry(const vq::PaletteTable& t, std::int32_t id) {
  return *std::find_if(t.entries.begin(), t.entries.end(),
                       [id](const PaletteEntry& e) { return e.itemId == id; });
}

}  // namespace

TEST_CASE("the column is packed at one pitch, the picture label and spin share a row") {
  const vq::PaletteTable t = ArrangedTable();
  CHECK(Entry(t, IDC_MAIN_QUICK_HELP).home.top - Entry(t, IDC_MAIN_ABOUT).home.top == 24);
  const auto& label = Entry(t, IDC_MAIN_PICTURE_LABEL);
  const auto& spin = Entry(t, IDC_MAIN_PICTURE_INDEX);
  CHECK(spin.home.left == label.home.right + 1);
  CHECK(spin.home.top == label.home.top);
  // One pitch and not two: the label and the spin are two entries but take up a single row.
  CHECK(Entry(t, IDC_MAIN_DEVICE_REFRESH).home.top - label.home.top == 24);
  // The slide block ends with one extra pixel in the classic look.
  CHECK(Entry(t, IDC_MAIN_SLIDE_NUMBER).home.top - Entry(t, IDC_MAIN_SLIDE_PREVIOUS).home.top ==
        25);
}

TEST_CASE("collapsing moves everything below up by one pitch, once") {
  vq::PaletteTable t = ArrangedTable();
  // Both tops are copied out before the collapse, which rewrites the current boxes in place.
  const std::int32_t rotateTop = Entry(t, IDC_MAIN_ROTATE).current.top;
  const std::int32_t flipTop = Entry(t, IDC_MAIN_FLIP).current.top;
  REQUIRE(vq::CollapsePaletteItem(t.entries, IDC_MAIN_ROTATE) >= 0);
  CHECK(vq::IsPaletteEntryParked(Entry(t, IDC_MAIN_ROTATE)));
  // Flip moves into the place Rotate had, while About, which lies above Rotate, stays at its home.
  CHECK(Entry(t, IDC_MAIN_FLIP).current.top == rotateTop);
  CHECK(Entry(t, IDC_MAIN_ABOUT).current.top == Entry(t, IDC_MAIN_ABOUT).home.top);
  // A second collapse of a parked item changes nothing.
  (void)vq::CollapsePaletteItem(t.entries, IDC_MAIN_ROTATE);
  // If the second call shifted the column again, Flip would now stand at rotateTop - 24.
  CHECK(Entry(t, IDC_MAIN_FLIP).current.top == rotateTop);
  CHECK(flipTop - rotateTop == 24);
  // An id that is not in the table gives -1, which is why the first collapse is checked for a
  // result of at least 0.
  CHECK(vq::CollapsePaletteItem(t.entries, 4242) == -1);
}

TEST_CASE("the palette bottom counts the visible items and the reserved rows") {
  vq::PaletteTable t = ArrangedTable();
  // Collapsing all but two items leaves Quick Help as the lowest visible one, since it is packed
  // right below About.
  for (const std::int32_t id : vq::PaletteItemOrder()) {
    if (id != IDC_MAIN_ABOUT && id != IDC_MAIN_QUICK_HELP) {
      (void)vq::CollapsePaletteItem(t.entries, id);
    }
  }
  const std::int32_t bottom = Entry(t, IDC_MAIN_QUICK_HELP).current.bottom;
  CHECK(vq::PaletteBottom(t.entries, {}) == bottom);
  // Each flag that is set reserves one row of 24 below the last visible item, so two flags add 48
  // and the third, being false, adds nothing.
  CHECK(vq::PaletteBottom(t.entries, {true, true, false}) == bottom + 2 * 24);
}

TEST_CASE("basic mode keeps help, logo, browser and the correction indicator") {
  vq::PaletteConditions c;
  c.basicMode = true;
  c.pictureCorrectionSet = true;
  // The device offers every item here, so a Hide below does not come from an item the device
  // lacks.
  c.deviceOffers = [](std::int32_t) { return true; };
  using V = vq::PaletteVisibility;
  CHECK(vq::PaletteItemVisibility(IDC_MAIN_QUICK_HELP, c) == V::Show);
  CHECK(vq::PaletteItemVisibility(IDC_MAIN_MOVIE, c) == V::Show);
  CHECK(vq::PaletteItemVisibility(IDC_MAIN_BROWSER, c) == V::Show);
  CHECK(vq::PaletteItemVisibility(IDC_MAIN_PICTURE_CORRECTION, c) == V::Show);
  CHECK(vq::PaletteItemVisibility(IDC_MAIN_DELETE_FRAME, c) == V::Hide);
  CHECK(vq::PaletteItemVisibility(IDC_MAIN_CALIBRATION, c) == V::Hide);
  CHECK(vq::PaletteItemVisibility(IDC_MAIN_HOT_FOLDER, c) == V::Hide);
  // Keep is a third answer beside Show and Hide; Rotate gets it here although basic mode is on.
  CHECK(vq::PaletteItemVisibility(IDC_MAIN_ROTATE, c) == V::Keep);
  c.basicMode = false;
  c.dustRemoval = true;
  // In this mode the dust dialog's item takes the place of the plain infrared one: one is shown
  // and the other hidden.
  c.dustRemovalMode = vq::DustRemovalMode::InfraredWithSets;
  CHECK(vq::PaletteItemVisibility(IDC_MAIN_DUST_DIALOG, c) == V::Show);
  CHECK(vq::PaletteItemVisibility(IDC_MAIN_INFRARED_DUST, c) == V::Hide);
}

TEST_CASE("the preview's minimum follows the device area, the palette and the work area") {
  vq::PreviewMinimumInput in;
  in.areaWidth = 2000;
  in.areaHeight = 40;
  in.smallestStep = 1;
  in.largestStep = 1;
  // Ten percent of the area's width of 2000 is 200, and the result is 205. Ten percent of its
  // height of 40 is 4.
  in.minimumScalePercent = 10;
  in.preview = {40, 10, 400, 300};
  in.workArea = {0, 0, 1600, 1200};
  in.paletteBottom = 500;
  vq::PreviewMinimum m = vq::MinimumPreviewSize(in);
  CHECK(m.width == 205);
  // The palette ends at 500 and the preview starts at 10, which leaves 490 to cover.
  CHECK(m.height == 490);  // the palette is taller than the area needs
  in.paletteBottom = 0;
  CHECK(vq::MinimumPreviewSize(in).height == 10);  // 4 pixels are below the least
  in.areaWidth = 500;
  // Ten percent of 500 is about 50, below the least width, so 64 is returned.
  CHECK(vq::MinimumPreviewSize(in).width == 64);
  // A huge area is cut to the work area instead of wrapping.
  in.areaWidth = 100000000;
  // The preview's left edge at 40 counts against the work area's width, as does a margin of 16,
  // which leaves 1544.
  CHECK(vq::MinimumPreviewSize(in).width == 1600 - 40 - 16);
}
