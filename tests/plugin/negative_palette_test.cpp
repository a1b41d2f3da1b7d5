// The film palette as a person meets it through the real plug-in: "Negative" in the scan
// window's list opens it for a deep negative, the automatic expansion spreads the delivered
// positive over the whole range, and closing the palette turns the conversion off.
#include <doctest/doctest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/resource_ids.h"
#include "testhost/driver.h"
#include "tone/resource_ids.h"

namespace {

using vq::testhost::Driver;
namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 40;
constexpr std::uint32_t kHeight = 24;

bool IsMainWindow(HWND window) {
  return IsWindowVisible(window) && Driver::ClassName(window) == "QZDialog";
}

struct IdSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchId(HWND child, LPARAM parameter) {
  auto* search = reinterpret_cast<IdSearch*>(parameter);
  if (GetDlgCtrlID(child) != search->id) return TRUE;
  search->found = child;
  return FALSE;
}

// The first descendant with the id.
HWND Descendant(HWND window, int id) {
  IdSearch search{id, nullptr};
  EnumChildWindows(window, MatchId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void Put16(std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }
void Put32(std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }

// The input sample of a pixel: an orange-masked negative, bright where the scene is dark.
std::uint16_t Sample(std::uint32_t x, int channel) {
  static constexpr std::uint16_t kLow[3] = {40000, 30000, 20000};
  return static_cast<std::uint16_t>(kLow[channel] + x * 500);
}

// An uncompressed RGB TIFF of 16 or 8 bits whose value rises from left to right.
fs::path WriteNegative(const Driver& driver, int depth = 16) {
  const fs::path path = driver.SettingsRoot() / "negative.tif";
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t dataBytes = kWidth * kHeight * 3 * std::uint32_t(depth / 8);
  constexpr std::uint16_t kEntries = 10;
  const std::uint32_t ifd = 8;
  const std::uint32_t bits = ifd + 2 + kEntries * 12 + 4;
  const std::uint32_t data = bits + 6;
  out.write("II", 2);
  Put16(out, 42);
  Put32(out, ifd);
  Put16(out, kEntries);
  const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                         std::uint32_t value) {
    Put16(out, tag);
    Put16(out, type);
    Put32(out, count);
    Put32(out, value);
  };
  entry(256, 4, 1, kWidth);
  entry(257, 4, 1, kHeight);
  entry(258, 3, 3, bits);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 2);
  entry(273, 4, 1, data);
  entry(277, 3, 1, 3);
  entry(278, 4, 1, kHeight);
  entry(279, 4, 1, dataBytes);
  entry(284, 3, 1, 1);
  Put32(out, 0);
  for (int i = 0; i < 3; ++i) Put16(out, static_cast<std::uint16_t>(depth));
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        if (depth == 16) {
          Put16(out, Sample(x, c));
        } else {
          out.put(static_cast<char>(Sample(x, c) >> 8));
        }
      }
  return path;
}

// Picks entry `index` of the scan window's positive-negative list as a click would.
// The list on the general page (the frame page's filter list has the same id).
HWND PositiveNegativeList(HWND scanWindow) {
  const HWND mode = Descendant(scanWindow, IDC_GENERAL_SCAN_MODE);
  return mode != nullptr ? GetDlgItem(GetParent(mode), IDC_GENERAL_POS_NEG) : nullptr;
}

void ChoosePositiveNegative(HWND scanWindow, int index) {
  const HWND list = PositiveNegativeList(scanWindow);
  REQUIRE(list != nullptr);
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  PostMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(IDC_GENERAL_POS_NEG, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
}

bool IsPalette(HWND window) {
  return IsWindowVisible(window) && Driver::Text(window) == "Negative" &&
         Driver::Control(window, IDC_NEGATIVE_SPEED) != nullptr;
}

std::string SelectedText(HWND combo) {
  const auto at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return {};
  char text[256] = {};
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

struct OpenedNegative {
  HWND window = nullptr;
  HWND scanWindow = nullptr;
};

// The first window with the negative dropped on it.
OpenedNegative OpenNegative(Driver& driver, int bits = 16) {
  OpenedNegative opened;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  opened.window = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(opened.window != nullptr, driver.Failure());
  REQUIRE(driver.DropFile(opened.window, WriteNegative(driver, bits)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    return Driver::Text(opened.window).find("negative.tif") != std::string::npos;
  }),
                  driver.Failure());
  opened.scanWindow = driver.FindHostThreadWindow([](HWND w) {
    return IsWindowVisible(w) && Driver::ClassName(w) != "QZDialog" &&
           Driver::ChildWithText(w, "Scan") != nullptr;
  });
  REQUIRE(opened.scanWindow != nullptr);
  REQUIRE(driver.WaitUntilIdle());
  return opened;
}

// The delivered image's sample at column x of the middle row, as 8 bits.
int DeliveredSample(const vq::testhost::AcquiredImage& image, std::uint32_t x, int c) {
  const int bytes = image.BytesPerSample();
  const std::size_t at = ((std::size_t(kHeight / 2) * kWidth + x) * 3 + std::size_t(c)) * bytes;
  return bytes == 2 ? (image.samples[at] | image.samples[at + 1] << 8) / 257
                    : int(image.samples[at]);
}

void ScanAndWaitForNext(Driver& driver, HWND& window) {
  REQUIRE(driver.Command(window, IDC_MAIN_SCAN));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return IsWindow(window) == 0; }), driver.Failure());
  window = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
}

}  // namespace

TEST_CASE("the film palette converts a negative and its automatic expansion spreads it") {
  Driver driver;
  OpenedNegative opened = OpenNegative(driver);
  HWND window = opened.window;
  const HWND scanWindow = opened.scanWindow;

  ChoosePositiveNegative(scanWindow, 1);
  HWND palette = driver.WaitForWindow(IsPalette);
  REQUIRE_MESSAGE(palette != nullptr, driver.Failure());
  CHECK(SelectedText(Driver::Control(palette, IDC_NEGATIVE_SPEED)) == "<Standard>");
  CHECK(SendMessageA(Driver::Control(palette, IDC_NEGATIVE_SPEED), CB_GETCOUNT, 0, 0) >= 2);

  // Closing the palette ends the conversion: the list shows the positive again.
  REQUIRE(driver.Command(palette, IDCANCEL));
  const HWND list = PositiveNegativeList(scanWindow);
  CHECK_MESSAGE(driver.WaitUntil([&] { return IsWindow(palette) == 0; }), driver.Failure());
  CHECK(driver.WaitUntil([&] { return SendMessageA(list, CB_GETCURSEL, 0, 0) == 0; }));
  REQUIRE(driver.WaitUntilIdle());

  ChoosePositiveNegative(scanWindow, 1);
  palette = driver.WaitForWindow(IsPalette);
  REQUIRE_MESSAGE(palette != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  REQUIRE(driver.Command(palette, IDC_NEGATIVE_MORE));
  const HWND autoButton = Descendant(palette, IDC_EXPANSION_AUTO);
  REQUIRE(autoButton != nullptr);
  REQUIRE(
      driver.WaitUntil([&] { return IsWindowVisible(autoButton) && IsWindowEnabled(autoButton); }));
  const HWND automatic = Descendant(palette, IDC_EXPANSION_AUTOMATIC);
  REQUIRE(driver.Command(GetParent(autoButton), IDC_EXPANSION_AUTO));
  REQUIRE(driver.WaitUntilIdle());
  CHECK(SendMessageA(automatic, BM_GETCHECK, 0, 0) == BST_CHECKED);

  // The colour fields: swapping exchanges their labels; dragging a field's bar sets the
  // range by hand.
  const HWND page = GetParent(autoButton);
  const HWND firstLabel = GetDlgItem(page, IDC_EXPANSION_FIRST_LABEL);
  CHECK(Driver::Text(firstLabel) == "Highlight");
  REQUIRE(driver.Click(GetDlgItem(page, IDC_EXPANSION_SWAP)));
  CHECK(driver.WaitUntil([&] { return Driver::Text(firstLabel) == "Shadow"; }));
  REQUIRE(driver.Click(GetDlgItem(page, IDC_EXPANSION_SWAP)));
  CHECK(driver.WaitUntil([&] { return Driver::Text(firstLabel) == "Highlight"; }));
  const HWND bar = GetDlgItem(page, IDC_EXPANSION_FIRST_BAR);
  RECT barRect{};
  GetClientRect(bar, &barRect);
  const LONG middle = barRect.right / 2;
  // The first press may be taken for the palette's activation: drag until the range moved.
  CHECK(driver.WaitUntil([&] {
    for (LONG y : {barRect.bottom - 2, 1L}) {
      if (SendMessageA(automatic, BM_GETCHECK, 0, 0) != BST_CHECKED) break;
      (void)driver.Drag(bar, {middle, barRect.bottom / 2}, {middle, y}, Driver::Milliseconds(40));
    }
    return SendMessageA(automatic, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
  }));
  CHECK(driver.WaitUntil(
      [&] { return IsWindowVisible(Driver::Control(palette, IDC_NEGATIVE_MANUAL)) != FALSE; }));
  REQUIRE(driver.Command(page, IDC_EXPANSION_AUTO));
  REQUIRE(driver.WaitUntilIdle());
  CHECK(SendMessageA(automatic, BM_GETCHECK, 0, 0) == BST_CHECKED);

  // The guide and movie buttons say where to get what is not installed.
  for (int button : {IDC_NEGATIVE_GUIDE, IDC_NEGATIVE_MOVIE}) {
    CAPTURE(button);
    REQUIRE(driver.Click(Driver::Control(palette, button)));
    const HWND missing = driver.WaitForWindow([](HWND w) {
      return IsWindowVisible(w) && Driver::ChildWithText(w, "File not found !") != nullptr;
    });
    REQUIRE_MESSAGE(missing != nullptr, driver.Failure());
    REQUIRE(driver.Command(missing, IDCANCEL));
    REQUIRE(driver.WaitUntil([&] { return IsWindow(missing) == 0; }));
  }

  ScanAndWaitForNext(driver, window);
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  REQUIRE(driver.Outcome().images.size() == 1);
  const auto& image = driver.Outcome().images.front();
  REQUIRE(image.columns == static_cast<std::int32_t>(kWidth));
  const auto sample = [&](std::uint32_t x, int c) { return DeliveredSample(image, x, c); };
  for (int c = 0; c < 3; ++c) {
    CAPTURE(c);
    // Delivered positive: the densest part of the negative is the brightest, and the
    // measured range reaches nearly from black to white.
    CHECK(sample(0, c) > sample(kWidth - 1, c));
    CHECK(sample(0, c) >= 225);
    CHECK(sample(kWidth - 1, c) <= 30);
  }
}

TEST_CASE("an edited film curve is saved as the user's film, which the next window lists") {
  Driver driver;
  OpenedNegative opened = OpenNegative(driver);
  ChoosePositiveNegative(opened.scanWindow, 1);
  const HWND palette = driver.WaitForWindow(IsPalette);
  REQUIRE_MESSAGE(palette != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  REQUIRE(driver.Command(palette, IDC_NEGATIVE_MORE));
  const HWND tabs = Driver::Control(palette, IDC_NEGATIVE_TABS);
  SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
  NMHDR header{tabs, IDC_NEGATIVE_TABS, TCN_SELCHANGE};
  SendMessageA(palette, WM_NOTIFY, IDC_NEGATIVE_TABS, reinterpret_cast<LPARAM>(&header));
  const HWND graph = Descendant(palette, IDC_FILM_CURVES_CURVE);
  REQUIRE(graph != nullptr);
  const HWND page = GetParent(graph);
  REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(graph) != FALSE; }));
  REQUIRE(driver.Command(page, IDC_FILM_CURVES_EDIT));
  REQUIRE(driver.WaitUntilIdle());
  const HWND saveNew = Descendant(palette, IDC_FILM_CURVES_SAVE_NEW);

  // A press in the preview picks the sample to match; dragging the sample's bar bends the
  // film toward the colour wanted; Revert takes the film back, a second press hides it.
  const HWND preview = Driver::Control(opened.window, IDC_MAIN_PREVIEW);
  const HWND sample = Descendant(palette, IDC_FILM_CURVES_SAMPLE);
  const HWND sampleBar = Descendant(palette, IDC_FILM_CURVES_SAMPLE_BAR);
  REQUIRE(preview != nullptr);
  RECT previewRect{};
  GetClientRect(preview, &previewRect);
  // Clear of the palette, which lies over the preview's left side.
  const POINT previewPoint{previewRect.right * 7 / 8, previewRect.bottom / 4};
  REQUIRE(driver.WaitUntil([&] {
    if (IsWindowVisible(sample)) return true;
    (void)driver.ClickAt(preview, previewPoint);
    (void)driver.WaitUntilIdle();
    return IsWindowVisible(sample) != FALSE;
  }));
  RECT barRect{};
  GetClientRect(sampleBar, &barRect);
  CHECK(driver.WaitUntil([&] {
    if (IsWindowEnabled(saveNew)) return true;
    (void)driver.Drag(sampleBar, {barRect.right / 2, barRect.bottom / 2},
                      {barRect.right / 2, barRect.bottom - 2}, Driver::Milliseconds(40));
    (void)driver.WaitUntilIdle();
    return IsWindowEnabled(saveNew) != FALSE;
  }));
  REQUIRE(driver.Command(page, IDC_FILM_CURVES_REVERT));
  CHECK(driver.WaitUntil([&] { return IsWindowEnabled(saveNew) == FALSE; }));
  REQUIRE(driver.WaitUntil([&] {
    if (!IsWindowVisible(sample)) return true;
    (void)driver.ClickAt(preview, previewPoint);
    (void)driver.WaitUntilIdle();
    return IsWindowVisible(sample) == FALSE;
  }));

  // The middle point of the standard film lies at half the input, shown at its square root.
  RECT client{};
  GetClientRect(graph, &client);
  const int w = client.right - 7;
  const int h = client.bottom - 7;
  const POINT point{3 + w / 2, client.bottom - 4 - static_cast<LONG>(h * 0.7071 + 0.5)};
  // The first press may be taken for the palette's activation: drag until the film changed.
  REQUIRE(driver.WaitUntil([&] {
    if (IsWindowEnabled(saveNew)) return true;
    (void)driver.Drag(graph, point, {point.x, point.y + 30}, Driver::Milliseconds(40));
    (void)driver.WaitUntilIdle();  // so that one drag makes the change that Ctrl+Z takes back
    return IsWindowEnabled(saveNew) != FALSE;
  }));
  // Ctrl+Z takes the drag back; a second one brings it again. (The keys go where the focus
  // is: a click on the master channel's button puts it into the page.)
  REQUIRE(driver.Click(Descendant(palette, IDC_FILM_CURVES_ALL)));
  REQUIRE(driver.WaitUntilIdle());
  // The first Ctrl of a run may bring the note on the changed keys: it is answered and the
  // keys pressed again.
  const auto undo = [&](bool changedAfter) {
    REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
    HWND note = nullptr;
    const auto settled = [&] {
      note = driver.FindHostThreadWindow(
          [](HWND w) { return IsWindowVisible(w) && Driver::Text(w) == "Note"; });
      return note != nullptr || (IsWindowEnabled(saveNew) != FALSE) == changedAfter;
    };
    REQUIRE(driver.WaitUntil(settled));
    if (note != nullptr) {
      REQUIRE(driver.Command(note, IDOK));
      REQUIRE(driver.WaitUntil([&] { return IsWindow(note) == 0; }));
      REQUIRE(driver.Click(Descendant(palette, IDC_FILM_CURVES_ALL)));
      REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
    }
    CHECK(driver.WaitUntil([&] { return (IsWindowEnabled(saveNew) != FALSE) == changedAfter; }));
  };
  undo(false);
  undo(true);
  REQUIRE(driver.Command(page, IDC_FILM_CURVES_SAVE_NEW));
  const HWND prompt =
      driver.WaitForWindow([](HWND w) { return IsWindowVisible(w) && Driver::Text(w) == "Name"; });
  REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
  HWND field = FindWindowExA(prompt, nullptr, "Edit", nullptr);
  REQUIRE(field != nullptr);
  SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Synthetic"));
  REQUIRE(driver.Command(prompt, IDOK));
  const HWND films = Driver::Control(palette, IDC_NEGATIVE_SPEED);
  CHECK_MESSAGE(driver.WaitUntil([&] { return SelectedText(films) == "Synthetic"; }),
                SelectedText(films));

  // Only the curve of the middle exposure was edited: the lowest exposure reads another.
  ScanAndWaitForNext(driver, opened.window);
  const HWND next = driver.WaitForWindow(IsPalette);
  REQUIRE_MESSAGE(next != nullptr, driver.Failure());
  CHECK(SelectedText(Driver::Control(next, IDC_NEGATIVE_SPEED)) == "Synthetic");
  const HWND exposure = Driver::Control(next, IDC_NEGATIVE_EXPOSURE);
  REQUIRE(IsWindowEnabled(exposure));
  SendMessageA(exposure, TBM_SETPOS, TRUE, 0);
  SendMessageA(next, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0),
               reinterpret_cast<LPARAM>(exposure));
  CHECK(Driver::Text(Driver::Control(next, IDC_NEGATIVE_EXPOSURE_SPIN)) == "-3.0");
  ScanAndWaitForNext(driver, opened.window);
  REQUIRE(driver.Command(opened.window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  REQUIRE(driver.Outcome().images.size() == 2);
  const auto& edited = driver.Outcome().images[0];
  const auto& lowest = driver.Outcome().images[1];
  int difference = 0;
  for (int c = 0; c < 3; ++c) {
    difference +=
        std::abs(DeliveredSample(edited, kWidth / 2, c) - DeliveredSample(lowest, kWidth / 2, c));
  }
  CHECK(difference > 6);
}

TEST_CASE("with an 8-bit negative the automatic expansion is applied to the source") {
  Driver driver;
  OpenedNegative opened = OpenNegative(driver, 8);
  ChoosePositiveNegative(opened.scanWindow, 1);
  HWND palette = driver.WaitForWindow(IsPalette);
  REQUIRE_MESSAGE(palette != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  // The first picture is read with the source's full range.
  ScanAndWaitForNext(driver, opened.window);
  palette = driver.WaitForWindow(IsPalette);
  REQUIRE_MESSAGE(palette != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle());

  REQUIRE(driver.Command(palette, IDC_NEGATIVE_MORE));
  const HWND autoButton = Descendant(palette, IDC_EXPANSION_AUTO);
  REQUIRE(autoButton != nullptr);
  const HWND page = GetParent(autoButton);
  const HWND apply = GetDlgItem(page, IDC_EXPANSION_APPLY);
  REQUIRE(
      driver.WaitUntil([&] { return IsWindowVisible(autoButton) && IsWindowEnabled(autoButton); }));
  // The page of an 8-bit preview: Apply instead of the colour fields and the automatic switch.
  CHECK(IsWindowVisible(apply));
  CHECK_FALSE(IsWindowVisible(GetDlgItem(page, IDC_EXPANSION_AUTOMATIC)));
  CHECK_FALSE(IsWindowVisible(GetDlgItem(page, IDC_EXPANSION_FIRST_FIELD)));
  const HWND reset = GetDlgItem(page, IDC_EXPANSION_RESET);
  // The pairs are the source's defaults: nothing to reset.
  CHECK(driver.WaitUntil([&] { return IsWindowEnabled(reset) == FALSE; }));
  REQUIRE(driver.Click(autoButton));
  REQUIRE(driver.WaitUntilIdle());
  // The measured pairs differ from the defaults: Reset is offered.
  CHECK(driver.WaitUntil([&] { return IsWindowEnabled(reset) != FALSE; }));
  REQUIRE(driver.Click(apply));
  REQUIRE(driver.WaitUntilIdle());
  ScanAndWaitForNext(driver, opened.window);
  REQUIRE(driver.Command(opened.window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  REQUIRE(driver.Outcome().images.size() == 2);
  const auto& full = driver.Outcome().images[0];
  const auto& applied = driver.Outcome().images[1];
  for (int c = 0; c < 3; ++c) {
    CAPTURE(c);
    const int fullSpread = DeliveredSample(full, 0, c) - DeliveredSample(full, kWidth - 1, c);
    const int appliedSpread =
        DeliveredSample(applied, 0, c) - DeliveredSample(applied, kWidth - 1, c);
    CAPTURE(fullSpread);
    CAPTURE(appliedSpread);
    // Still a positive, now spread over more of the range.
    CHECK(appliedSpread > 0);
    CHECK(appliedSpread > fullSpread + 20);
  }
}
