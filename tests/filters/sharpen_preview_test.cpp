/*
 * Checks which part of the image the sharpening preview reads, when its cached pixels may be
 * reused, and how the dialog rearranges itself for a filter type. The read area is computed in
 * inches from a picked centre and the pane geometry. A cache passes two separate gates: the bytes
 * must parse for the pane's size, and the stored frame settings must still fit the current ones.
 * The layout tests run on an artificial one-column table, so that expected shifts can be counted
 * in whole rows.
 */
#include <doctest/doctest.h>

#include <vector>

#include "filters/resource_ids.h"
#include "filters/sharpen_dialog_layout.h"
#include "filters/sharpen_preview_cache.h"

namespace vq {
namespace {

// Pane sizes are in pixels and image sizes in inches. At 300 per inch the pane of 296 x 198 leads
// to a read of 300 x 200 pixels, slightly more than it shows.
AreaGeometry Geometry() {
  AreaGeometry g;
  g.paneWidth = 296;
  g.paneHeight = 198;
  g.resolution = 300;
  g.imageWidth = 10;
  g.imageHeight = 8;
  return g;
}

TEST_CASE("the area read fills the pane at the resolution and stays inside the image") {
  AreaGeometry g = Geometry();
  // The pick is a centre: 5 less half the width of 1.0 gives a left edge of 4.5.
  const PickRecord middle = PreviewReadArea({5, 4, 0, 0}, g);
  CHECK(middle.width == doctest::Approx(1.0));
  CHECK(middle.height == doctest::Approx(200.0 / 300));
  CHECK(middle.x == doctest::Approx(4.5));

  // Before the first pick the centre is the image's origin.
  const PickRecord origin = PreviewReadArea({}, g);
  CHECK(origin.x == 0);
  CHECK(origin.y == 0);
  CHECK(origin.width == doctest::Approx(1.0));

  // Centred on 9.9 the area would end at 10.4. It is moved back and not cut, so it keeps its size
  // and still fills the pane.
  const PickRecord far = PreviewReadArea({9.9, 7.9, 0, 0}, g);
  CHECK(far.x + far.width == doctest::Approx(10.0));
  CHECK(far.y + far.height == doctest::Approx(8.0));

  g.scaleX = 50;  // half the scale: twice the inches
  CHECK(PreviewReadArea({5, 4, 0, 0}, g).width == doctest::Approx(2.0));
  // The scale of 50 still applies, so 2 inches are wanted but the image has just 0.5.
  g.imageWidth = 0.5;  // an image narrower than the pane is read whole
  const PickRecord narrow = PreviewReadArea({5, 4, 0, 0}, g);
  CHECK(narrow.x == 0);
  CHECK(narrow.width == doctest::Approx(0.5));
  g = Geometry();
  // Growth widens the area about the same centre: twice the width, so the left edge moves from 4.5
  // to 4.0.
  g.descreenGrowth = 2;
  const PickRecord grown = PreviewReadArea({5, 4, 0, 0}, g);
  CHECK(grown.width == doctest::Approx(2.0));
  CHECK(grown.x == doctest::Approx(4.0));
}

TEST_CASE("a cache file is used only when whole and of the pane's size") {
  const std::vector<std::uint8_t> pixels(3 * 2 * 4, 0x5A);
  const PickRecord pick{1.5, 2.5, 0.25, 0.125};
  std::vector<std::uint8_t> file = PreviewCacheBytes(pick, 3, 2, pixels);
  REQUIRE(file.size() == kSharpenPreviewHeaderBytes + pixels.size());
  const auto read = ParsePreviewCache(file, 3, 2);
  REQUIRE(read);
  CHECK(read->pick.y == 2.5);
  CHECK(read->rows.size() == pixels.size());
  CHECK(read->rows[5] == 0x5A);

  // 2 x 3 needs the same 24 bytes as 3 x 2, so a test of the length alone would accept it. The
  // header's own dimensions have to be compared.
  CHECK_FALSE(ParsePreviewCache(file, 2, 3));
  CHECK_FALSE(ParsePreviewCache(file, 3, 3));
  file.pop_back();  // the header promises more than the file holds
  CHECK_FALSE(ParsePreviewCache(file, 3, 2));
  CHECK_FALSE(ParsePreviewCache(std::span(file).first(20), 3, 2));
}

TEST_CASE(
    "a cache stands for the frame within half a pixel per inch and, descreening, its ruling") {
  FrameSettings stored{};
  stored.outputResolution = 300;
  stored.scaleX = stored.scaleY = 100;
  stored.inputScreen = 133;
  FrameSettings current = stored;
  // Output resolution times scale is what counts: 300 x 100.1% = 300.3, which is within 0.5 of the
  // stored 300.
  current.scaleX = 100.1f;  // 300.3 against 300
  CHECK(PreviewCacheFits(current, stored, true));
  // One axis out of range is enough to reject the cache, here 300.6 down the page while the other
  // axis still fits.
  current.scaleY = 100.2f;  // 300.6
  CHECK_FALSE(PreviewCacheFits(current, stored, false));
  current = stored;
  current.inputScreen = 150;
  // The last argument says whether the frame is descreened; without it a changed ruling leaves the
  // cached pixels usable.
  CHECK(PreviewCacheFits(current, stored, false));
  CHECK_FALSE(PreviewCacheFits(current, stored, true));
}

// A table of the dialog's items as one column, 10 pixels each; a group box starts one pixel
// above its first item and reaches far below.
std::vector<LayoutEntry> Column() {
  std::vector<LayoutEntry> table;
  std::int32_t top = 0;
  for (const std::int32_t id : SharpenDialogItems()) {
    const bool group = id == IDC_SHARPEN_DESCREEN_GROUP || id == IDC_SHARPEN_TOLV_GROUP ||
                       id == IDC_SHARPEN_USM_GROUP;
    const LayoutRect r{0, top, 100, top + (group ? 1000 : 10)};
    table.push_back({id, r, r});
    // A group box advances the column by just one pixel, so that the items after it lie inside the
    // box, as the layout code needs to find a group's rows.
    top += group ? 1 : 10;
  }
  return table;
}

// The index from the search is used unchecked, so the id must be one of those listed by
// SharpenDialogItems.
bool Shown(const std::vector<LayoutEntry>& t, std::int32_t id) {
  return !IsLayoutEntryHidden(t[static_cast<std::size_t>(FindLayoutItem(id, t))]);
}

TEST_CASE("each filter type shows its groups, and the simple states only the basic rows") {
  const struct {
    FilterType type;
    bool descreen, tolv, usm, usmSwitch, help;
  } cases[] = {
      {FilterType::Descreen, true, false, false, true, true},
      {FilterType::DescreenAndSharpen, true, false, true, true, true},
      {FilterType::AdaptiveFilter, false, true, false, false, false},
      {FilterType::AdaptiveFilterVariant, false, true, false, false, true},
      {FilterType::UnsharpMask, false, false, true, false, true},
  };
  for (const auto& c : cases) {
    CAPTURE(static_cast<int>(c.type));
    std::vector<LayoutEntry> t = Column();
    // The two flags put both the sharpening and the grain group in their simple state, which is
    // why the expert rows checked below are hidden for each type, even where their group is shown.
    ApplySharpenGroupLayout(t, {c.type, true, true, 10});
    CHECK(Shown(t, IDC_SHARPEN_SCREEN) == c.descreen);
    CHECK(Shown(t, IDC_SHARPEN_TOLV_PRESETS) == c.tolv);
    CHECK(Shown(t, IDC_SHARPEN_INTENSITY) == c.usm);
    CHECK(Shown(t, IDC_SHARPEN_PRESETS) == c.usm);
    CHECK(Shown(t, IDC_SHARPEN_DESCREEN_USM) == c.usmSwitch);
    CHECK(Shown(t, IDC_SHARPEN_MOVIE) == c.help);
    CHECK_FALSE(Shown(t, IDC_SHARPEN_AUTO));
    CHECK_FALSE(Shown(t, IDC_SHARPEN_DARK_CONTOURS));
    CHECK_FALSE(Shown(t, IDC_SHARPEN_TOLV_INTENSITY));
    CHECK(Shown(t, IDC_SHARPEN_OK));
  }
}

TEST_CASE("hidden rows give their height to what lies below and shrink their group box") {
  std::vector<LayoutEntry> simple = Column();
  std::vector<LayoutEntry> expert = Column();
  ApplySharpenGroupLayout(simple, {FilterType::UnsharpMask, true, true, 40});
  ApplySharpenGroupLayout(expert, {FilterType::UnsharpMask, false, true, 40});
  LayoutRect a{}, b{};
  REQUIRE(GetLayoutItemRect(IDC_SHARPEN_OK, &a, simple));
  REQUIRE(GetLayoutItemRect(IDC_SHARPEN_OK, &b, expert));
  // The height comes from the 40 passed in, not from the items, which are 10 high in this table.
  // That makes the source of the shift unmistakable.
  CHECK(b.top - a.top == 5 * 40);  // the five expert rows
  REQUIRE(GetLayoutItemRect(IDC_SHARPEN_USM_GROUP, &a, simple));
  REQUIRE(GetLayoutItemRect(IDC_SHARPEN_USM_GROUP, &b, expert));
  CHECK(b.bottom - a.bottom == 5 * 40);
  CHECK(Shown(expert, IDC_SHARPEN_DARK_CONTOURS));

  // A hidden group leaves no gap: the item after it takes its place.
  std::vector<LayoutEntry> t = Column();
  LayoutRect group{};
  REQUIRE(GetLayoutItemRect(IDC_SHARPEN_DESCREEN_GROUP, &group, t));
  // The 10 matches the item height in the column, so the rows that vanish and the space they free
  // agree.
  ApplySharpenGroupLayout(t, {FilterType::AdaptiveFilterVariant, true, true, 10});
  LayoutRect tolv{};
  REQUIRE(GetLayoutItemRect(IDC_SHARPEN_TOLV_GROUP, &tolv, t));
  CHECK(tolv.top == group.top);
}

}  // namespace
}  // namespace vq
