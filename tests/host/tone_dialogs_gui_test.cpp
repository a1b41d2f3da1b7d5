// The histogram and image-type dialogs opened from the scan-control window under the
// stand-in host, driven with real clicks, keys and drags.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "host/scan_tool_buttons.h"
#include "pipeline/source_image.h"
#include "testhost/driver.h"
#include "tone/resource_ids.h"

namespace {

using vq::testhost::Driver;

constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr int kDarkest = 0x60;
constexpr int kBrightest = 0xA0;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

// The darkest and brightest green level along three rows of the preview.
std::pair<int, int> ShownLevels(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const vq::UniqueWindowDc owned = vq::TakeWindowDc(window);
  int low = 255, high = 0;
  for (const int y : {client.bottom / 10, client.bottom / 2, client.bottom * 9 / 10}) {
    for (int x = client.right / 10; x < client.right * 9 / 10; x += 4) {
      const int green = GetGValue(GetPixel(owned.Get(), x, y));
      low = std::min(low, green);
      high = std::max(high, green);
    }
  }
  return {low, high};
}

std::filesystem::path WriteDullImage(const std::filesystem::path& folder) {
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, kHeight, kWidth, 8);
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        data.push_back(
            static_cast<std::uint8_t>(kDarkest + (kBrightest - kDarkest) * x / (kWidth - 1)));
  const std::filesystem::path path = folder / "dull.psd";
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

bool Dull(HWND preview) {
  const auto [low, high] = ShownLevels(preview);
  return low >= kDarkest - 4 && high <= kBrightest + 4;
}

struct Run {
  HWND main = nullptr;
  HWND scan = nullptr;
  HWND preview = nullptr;
};

// A run with the dull picture read whole into the preview.
Run StartWithDullImage(Driver& driver) {
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  Run run;
  run.main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(run.main != nullptr, driver.Failure());
  const HWND main = run.main;
  run.scan = driver.WaitForWindow([main](HWND w) {
    return GetWindow(w, GW_OWNER) == main && IsWindowVisible(w) &&
           GetDlgItem(w, IDC_SCAN_OPTION) != nullptr;
  });
  REQUIRE_MESSAGE(run.scan != nullptr, driver.Failure());
  run.preview = Driver::Control(run.main, IDC_MAIN_PREVIEW);
  HWND zoom = Driver::Control(run.main, IDC_MAIN_ZOOM);
  const std::string before = Driver::Text(zoom);
  REQUIRE(driver.DropFile(run.main, WriteDullImage(driver.SettingsRoot())));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Driver::Text(zoom) != before; }), driver.Failure());
  std::pair<int, int> last{-1, -1};
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    const auto now = ShownLevels(run.preview);
    return std::exchange(last, now) == now && Dull(run.preview);
  }),
                  driver.Failure());
  return run;
}

// Presses the button until a shown window of the title appears. The windows drop commands
// while the run is busy with the picture: each press waits until it takes its messages again.
HWND OpenByButton(Driver& driver, HWND button, const char* title) {
  HWND found = nullptr;
  for (int attempt = 0; attempt < 3 && found == nullptr; ++attempt) {
    if (!driver.WaitUntilIdle() || !driver.Click(button)) return nullptr;
    found = driver.WaitForWindow(
        [title](HWND w) { return Driver::Text(w) == title && IsWindowVisible(w); },
        std::chrono::seconds(3));
  }
  return found;
}

// Replaces a field's text by typing; the old text is selected with keys, which come after the
// click in the same queue, so the click cannot put the caret back into it.
void TypeInto(Driver& driver, HWND field, const std::string& text) {
  REQUIRE_MESSAGE(driver.ReplaceText(field, text), driver.Failure());
}

// The centre of a strip's marker at a level, in the dialog's client coordinates: the
// strips and the histogram share their columns.
POINT MarkerPoint(HWND dialog, int strip, int level) {
  RECT graph{}, markers{};
  GetWindowRect(GetDlgItem(dialog, IDC_HISTOGRAM_GRAPH), &graph);
  GetWindowRect(GetDlgItem(dialog, strip), &markers);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&graph), 2);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&markers), 2);
  const int inner = graph.right - graph.left - 2;
  return {graph.left + 1 + (2 * level + 1) * inner / 512, (markers.top + markers.bottom) / 2};
}

int ComboIndexOf(HWND combo, const char* text) {
  return static_cast<int>(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text)));
}

// Chooses an entry of a list as the user would: the list tells its owner of the change.
void Choose(HWND combo, int index) {
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

}  // namespace

TEST_CASE("the histogram dialog sets the points by field and marker; Cancel and OK") {
  Driver driver;
  const Run run = StartWithDullImage(driver);
  HWND button = Driver::Control(run.scan, static_cast<int>(vq::ScanToolButton::Histogram));
  REQUIRE(IsWindowEnabled(button));
  HWND dialog = OpenByButton(driver, button, "Histogram Dialogue");
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  HWND left = GetDlgItem(dialog, IDC_HISTOGRAM_LEFT_POINT);
  HWND right = GetDlgItem(dialog, IDC_HISTOGRAM_RIGHT_POINT);
  CHECK(Driver::Text(left) == "0");
  CHECK(Driver::Text(right) == "255");

  // A shadow point at the picture's darkest level spreads it downwards.
  TypeInto(driver, left, std::to_string(kDarkest));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShownLevels(run.preview).first < kDarkest - 40; }),
                  driver.Failure());
  // Dragging the highlight marker down to the brightest level spreads it upwards.
  const POINT to = MarkerPoint(dialog, IDC_HISTOGRAM_POINT_MARKERS, kBrightest);
  // The field follows the marker as the messages of the drag arrive; it ends at the drop.
  const auto droppedNear = [&] {
    const std::string text = Driver::Text(right);
    const int level = text.empty() ? 255 : std::stoi(text);
    return level <= kBrightest + 8 && level >= kDarkest + 20;  // 20 above the shadow at least
  };
  bool dragged = false;
  for (int attempt = 0; attempt < 3 && !dragged; ++attempt) {
    const POINT from =
        MarkerPoint(dialog, IDC_HISTOGRAM_POINT_MARKERS, std::stoi(Driver::Text(right)));
    REQUIRE(driver.Drag(dialog, from, to));
    dragged = driver.WaitUntil(droppedNear, std::chrono::seconds(3));
  }
  REQUIRE_MESSAGE(dragged, driver.Failure());
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return ShownLevels(run.preview).second > kBrightest + 40; }),
      driver.Failure());

  // Cancel gives the frame back as it was.
  REQUIRE(driver.Click(GetDlgItem(dialog, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Dull(run.preview); }), driver.Failure());

  // A typed value beyond its limit is kept to it; OK keeps the edit for the next opening.
  dialog = OpenByButton(driver, button, "Histogram Dialogue");
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  left = GetDlgItem(dialog, IDC_HISTOGRAM_LEFT_POINT);
  TypeInto(driver, left, "250");
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Driver::Text(left) == "235"; }), driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(dialog, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  dialog = OpenByButton(driver, button, "Histogram Dialogue");
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_HISTOGRAM_LEFT_POINT)) == "235");
  REQUIRE(driver.Click(GetDlgItem(dialog, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE(driver.Command(run.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("an image type saved in the image-type dialog is listed, chosen and removed") {
  Driver driver;
  const Run run = StartWithDullImage(driver);
  HWND list = Driver::VisibleDescendant(run.scan, IDC_FRAME_IMAGE_TYPE);
  REQUIRE(list != nullptr);
  const int userDefined = 11;
  auto openDialog = [&] {
    HWND found = nullptr;
    for (int attempt = 0; attempt < 3 && found == nullptr; ++attempt) {
      Choose(list, userDefined);
      found = driver.WaitForWindow(
          [](HWND w) { return Driver::Text(w) == "Motive" && IsWindowVisible(w); },
          std::chrono::seconds(3));
    }
    return found;
  };
  HWND dialog = openDialog();
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  HWND presets = GetDlgItem(dialog, IDC_IMAGE_TYPE_LIST);
  CHECK(SendMessageA(presets, CB_GETCURSEL, 0, 0) == userDefined);
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_IMAGE_TYPE_DELETE)));

  // Strong contrast, kept colour cast, saved under a name.
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_IMAGE_TYPE_APPLY_CONTRAST)));
  TypeInto(driver, GetDlgItem(dialog, IDC_IMAGE_TYPE_CONTRAST), "40");
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_IMAGE_TYPE_SAVE)));
  HWND prompt = driver.WaitForWindow([dialog](HWND w) {
    return GetWindow(w, GW_OWNER) == dialog && IsWindowVisible(w) && w != dialog;
  });
  REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
  REQUIRE(driver.PressKey('A', {VK_CONTROL}));
  REQUIRE(driver.TypeText("Crisp"));
  REQUIRE(driver.PressKey(VK_RETURN));
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    return SendMessageA(presets, CB_GETCURSEL, 0, 0) == ComboIndexOf(presets, "Crisp") &&
           ComboIndexOf(presets, "Crisp") == 12;
  }),
                  driver.Failure());
  CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_IMAGE_TYPE_DELETE)));

  // OK chooses it: the list shows it and the adjustment spreads the picture with it.
  REQUIRE(driver.Click(GetDlgItem(dialog, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    return ComboIndexOf(list, "Crisp") == 12 && SendMessageA(list, CB_GETCURSEL, 0, 0) == 12;
  }),
                  driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return !Dull(run.preview); }), driver.Failure());

  // Removed again: gone from both lists.
  dialog = openDialog();
  REQUIRE(dialog != nullptr);
  presets = GetDlgItem(dialog, IDC_IMAGE_TYPE_LIST);
  Choose(presets, 12);
  REQUIRE(driver.WaitUntil(
      [&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_IMAGE_TYPE_DELETE)) != FALSE; }));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_IMAGE_TYPE_DELETE)));
  REQUIRE(driver.WaitUntil([&] { return ComboIndexOf(presets, "Crisp") < 0; }));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ComboIndexOf(list, "Crisp") < 0; }),
                  driver.Failure());
  REQUIRE(driver.Command(run.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("the histogram dialog's points are the expert table's shadow and highlight rows") {
  Driver driver;
  const Run run = StartWithDullImage(driver);
  HWND histogramButton = Driver::Control(run.scan, static_cast<int>(vq::ScanToolButton::Histogram));
  HWND expertButton = Driver::Control(run.scan, IDC_SCAN_TOOL_EXPERT);
  const int shadows[] = {IDC_EXPERT_RED_SHADOW, IDC_EXPERT_GREEN_SHADOW, IDC_EXPERT_BLUE_SHADOW};
  const int highlights[] = {IDC_EXPERT_RED_HIGHLIGHT, IDC_EXPERT_GREEN_HIGHLIGHT,
                            IDC_EXPERT_BLUE_HIGHLIGHT};
  // A press on the button may be lost while the dialog takes its activation: it is tried
  // again as long as the dialog stays.
  const auto close = [&](HWND dialog, int button) {
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
      REQUIRE_MESSAGE(driver.Click(GetDlgItem(dialog, button)), driver.Failure());
      closed = driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }, std::chrono::seconds(3));
    }
    REQUIRE_MESSAGE(closed, driver.Failure());
  };

  // Set in the histogram dialog, shown in every colour column of the table.
  HWND dialog = OpenByButton(driver, histogramButton, "Histogram Dialogue");
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  TypeInto(driver, GetDlgItem(dialog, IDC_HISTOGRAM_LEFT_POINT), "104");
  TypeInto(driver, GetDlgItem(dialog, IDC_HISTOGRAM_RIGHT_POINT), "150");
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    const auto [low, high] = ShownLevels(run.preview);
    return low < kDarkest - 40 && high > kBrightest + 40;
  }),
                  driver.Failure());
  close(dialog, IDOK);
  dialog = OpenByButton(driver, expertButton, "Expert Dialogue");
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  for (int column = 0; column < 3; ++column) {
    CAPTURE(column);
    CHECK(Driver::Text(GetDlgItem(dialog, shadows[column])) == "104");
    CHECK(Driver::Text(GetDlgItem(dialog, highlights[column])) == "150");
  }

  // Typed into the table, shown by the histogram dialog.
  for (int column = 0; column < 3; ++column) {
    TypeInto(driver, GetDlgItem(dialog, shadows[column]), "90");
    TypeInto(driver, GetDlgItem(dialog, highlights[column]), "170");
  }
  close(dialog, IDC_EXPERT_OK);
  dialog = OpenByButton(driver, histogramButton, "Histogram Dialogue");
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_HISTOGRAM_LEFT_POINT)) == "90");
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_HISTOGRAM_RIGHT_POINT)) == "170");
  close(dialog, IDCANCEL);
  REQUIRE(driver.Command(run.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}
