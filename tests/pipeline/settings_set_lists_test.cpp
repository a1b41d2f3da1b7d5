/*
 * Drives the settings-set and frame-set lists on real combo boxes in a window that is never shown.
 * Each test stores records in a preferences store, fills a list from them, sets the selection by
 * message and calls the choice handler directly. It then checks the loaded settings or frames, the
 * callbacks and the selected entry. Page gives access to the controls and counts list positions
 * from 1, while the combo-box messages count from 0.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "frame_fixture.h"
#include "pipeline/resource_ids.h"
#include "pipeline/settings_set_lists.h"
#include "pipeline/settings_sets.h"

using namespace vq;
using vq::test::FrameMaker;
using vq::test::FrameStore;

namespace {

// A hidden page with the two lists.
struct Page {
  // The initialiser runs before the constructor body, so the window already exists when the lists
  // are created as its children.
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
  Page() {
    REQUIRE(window != nullptr);
    for (int id : {IDC_SETTINGS_SET_LIST, IDC_FRAME_SET_LIST}) {
      // For a child window the menu argument carries the control's id, by which GetDlgItem finds
      // it later.
      REQUIRE(CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0,
                              200, 200, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              nullptr, nullptr) != nullptr);
    }
  }
  // Destroying the parent destroys both combo boxes with it.
  ~Page() { DestroyWindow(window); }
  [[nodiscard]] HWND List(int id) const { return GetDlgItem(window, id); }
  [[nodiscard]] std::string Text(int id, int position) const {
    char text[256] = {};
    SendMessageA(List(id), CB_GETLBTEXT, static_cast<WPARAM>(position - 1),
                 reinterpret_cast<LPARAM>(text));
    return text;
  }
  [[nodiscard]] int Count(int id) const {
    return static_cast<int>(SendMessageA(List(id), CB_GETCOUNT, 0, 0));
  }
  // With nothing selected the message returns -1, so this gives 0, which is no valid position.
  [[nodiscard]] int Selected(int id) const {
    return static_cast<int>(SendMessageA(List(id), CB_GETCURSEL, 0, 0)) + 1;
  }
};

}  // namespace

TEST_CASE("the settings-set list shows the sets, selects the matching one and loads a choice") {
  FrameStore prefs;
  FrameMaker maker;
  const FrameSanitizeContext source{5.0, 4.0, {}};
  FrameSettings plain = maker.Make();
  SanitizeFrameSettings(&plain, source);
  FrameSettings warm = plain;
  warm.tone[1].contrast = 25;
  REQUIRE(AddRecord(prefs.store, kSettingsSetType, 128, &plain, sizeof plain, "Plain"));
  REQUIRE(AddRecord(prefs.store, kSettingsSetType, 129, &warm, sizeof warm, "Warm"));

  Page page;
  int loads = 0;
  SettingsSetWindow w;
  w.window = page.window;
  w.preferences = prefs.store;
  w.frameSetType = MakeFourCC("FRsA");
  w.source = source;
  w.afterLoad = [&loads] { ++loads; };

  FrameSettings current = plain;
  current.tone[2].contrast = 3;  // like no set
  FillSettingsSetList(w, current);
  // Two stored sets, followed by "Delete..." and "Save".
  REQUIRE(page.Count(IDC_SETTINGS_SET_LIST) == 4);
  CHECK(page.Text(IDC_SETTINGS_SET_LIST, 1) == "Plain");
  CHECK(page.Text(IDC_SETTINGS_SET_LIST, 3) == "Delete...");
  CHECK(page.Text(IDC_SETTINGS_SET_LIST, 4) == "Save");
  // Settings that match no set select the last entry, "Save".
  CHECK(page.Selected(IDC_SETTINGS_SET_LIST) == 4);

  // CB_SETCURSEL sends no change notification to the parent, so the handler has to be called by
  // hand. Index 1 is "Warm", at position 2.
  SendMessageA(page.List(IDC_SETTINGS_SET_LIST), CB_SETCURSEL, 1, 0);
  HandleSettingsChoice(w, &current);
  CHECK(loads == 1);
  CHECK(current.tone[1].contrast == 25);
  // The 3 set above is gone: loading replaces the settings and does not merge just the values in
  // which the set differs.
  CHECK(current.tone[2].contrast == 0);
  SelectMatchingSettingsSet(w, current);
  CHECK(page.Selected(IDC_SETTINGS_SET_LIST) == 2);

  FrameList frames;
  frames.AppendFrameCopy(current);
  const auto set = BuildFrameSetData(frames);
  REQUIRE(AddRecord(prefs.store, w.frameSetType, 128, set.data(),
                    static_cast<std::uint32_t>(set.size()), "One"));
  FillSettingsSetCombo(w, IDC_FRAME_SET_LIST);
  // One stored set and three fixed entries, of which " Import" comes first, with its leading
  // space.
  REQUIRE(page.Count(IDC_FRAME_SET_LIST) == 4);
  CHECK(page.Text(IDC_FRAME_SET_LIST, 2) == " Import");
  SelectMatchingFrameSet(w, frames);
  CHECK(page.Selected(IDC_FRAME_SET_LIST) == 1);
  frames.AppendFrameCopy(plain);
  SelectMatchingFrameSet(w, frames);
  // A second frame makes the list differ from the stored set, so the selection falls back to the
  // last entry.
  CHECK(page.Selected(IDC_FRAME_SET_LIST) == 4);
}

TEST_CASE(
    "choosing a frame set replaces the frames, repaired; a damaged or older set changes nothing") {
  FrameStore prefs;
  FrameMaker maker;
  const FrameSanitizeContext source{5.0, 4.0, {}};
  FrameSettings base = maker.Make();
  SanitizeFrameSettings(&base, source);
  const FourCC type = MakeFourCC("FRsA");

  FrameList stored;
  FrameSettings turned = base;
  turned.rotationAngle = 7.0f;  // beyond a full turn: comes back unrotated
  turned.areaLeft = 1.0;
  // Deliberately unlike areaLeft. Once the angle has been reset to 0, the two must agree again, as
  // checked after loading.
  turned.unrotatedRect[0] = 2.0;
  turned.hasName = 1;
  std::strcpy(turned.name, "Left");
  turned.greyPoints[1][0] = 0.5;  // point 2 set, its stored value too large
  turned.tone[0].greyBalance[1][0] = 300;
  turned.tone[0].greyBalance[2][0] = 40;  // point 3 unset
  stored.AppendFrameCopy(turned);
  // Repeats the first frame's name twice, so that loading has duplicates to resolve.
  FrameSettings twin = base;
  twin.hasName = 1;
  std::strcpy(twin.name, "Left");
  stored.AppendFrameCopy(twin);
  stored.AppendFrameCopy(twin);
  const auto set = BuildFrameSetData(stored);
  REQUIRE(AddRecord(prefs.store, type, 128, set.data(), static_cast<std::uint32_t>(set.size()),
                    "Three"));
  // The same data with one byte changed, so a refusal can be due to nothing but that byte.
  std::vector<std::uint8_t> older = set;
  older[2] = 7;
  REQUIRE(AddRecord(prefs.store, type, 129, older.data(), static_cast<std::uint32_t>(older.size()),
                    "Older"));

  Page page;
  SettingsSetWindow w;
  w.window = page.window;
  w.preferences = prefs.store;
  w.frameSetType = type;
  w.source = source;
  int before = 0, after = 0;
  w.beforeFrameSetLoad = [&before] { ++before; };
  w.afterFrameSetLoad = [&after] { ++after; };
  FillSettingsSetCombo(w, IDC_FRAME_SET_LIST);
  REQUIRE(page.Count(IDC_FRAME_SET_LIST) == 5);

  FrameList frames;
  frames.AppendFrameCopy(base);
  SendMessageA(page.List(IDC_FRAME_SET_LIST), CB_SETCURSEL, 1, 0);  // "Older"
  HandleFrameSetChoice(w, &frames);
  CHECK(frames.CountFrames() == 1);
  // The refusal comes before the first callback, so the caller is not told of a load that does not
  // happen.
  CHECK(before == 0);

  SendMessageA(page.List(IDC_FRAME_SET_LIST), CB_SETCURSEL, 0, 0);  // "Three"
  HandleFrameSetChoice(w, &frames);
  // Three and not four: the stored frames replace the existing one and are not added to it.
  REQUIRE(frames.CountFrames() == 3);
  CHECK((before == 1 && after == 1));
  const FrameSettings& first = frames.Head();
  CHECK(first.rotationAngle == 0.0f);
  CHECK(first.unrotatedRect[0] == first.areaLeft);
  // Point 2 is set, so its 300 is kept but limited to 255; point 3 is unset, so its 40 is cleared
  // to 0.
  CHECK(first.tone[0].greyBalance[1][0] == 255);
  CHECK(first.tone[0].greyBalance[2][0] == 0);
  CHECK(std::string(first.name) == "Left");
  // The first frame keeps the name "Left" and both later ones lose it, flag and text alike. At
  // counts from 1, so 2 and 3 are the twins.
  CHECK(frames.At(2).hasName == 0);
  CHECK(frames.At(3).hasName == 0);
  CHECK(frames.At(3).name[0] == '\0');
}
