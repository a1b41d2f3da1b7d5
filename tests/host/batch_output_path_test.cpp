// The save-to-file dialog on screen: the chosen file type and naming pattern become the
// output location and format, its "Options..." opens the JPEG options, and Cancel changes
// nothing.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "formats/batch_output_path.h"
#include "formats/exif_metadata.h"
#include "formats/image_writer.h"
#include "formats/output_format.h"
#include "host/output_location.h"
#include "host/output_option_services.h"
#include "host/plugin_state_block.h"
#include "lighttable/thumbnail_cache.h"
#include "source_image_fixture.h"
#include "ui/bitmap_drawing.h"
#include "ui/file_dialog_ids.h"

using namespace vq;

namespace {

// Carries the caption into the enumeration and the window out of it, since the callback gets only
// one LPARAM.
struct CaptionSearch {
  const char* caption;
  HWND found = nullptr;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<CaptionSearch*>(data);
  char text[64] = {};
  GetWindowTextA(window, text, sizeof text);
  // Hidden windows are passed over, so a dialog counts as found only once it is on screen. The
  // caption must match in full, within the 63 characters the buffer holds.
  if (IsWindowVisible(window) && std::string(text) == s->caption) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// Returns null while no such dialog is up. Searching by caption is needed because the call that
// opens the dialog does not return until it is closed.
HWND FindDialog(const char* caption) {
  CaptionSearch search{caption};
  EnumThreadWindows(GetCurrentThreadId(), MatchCaption, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct IdSearch {
  int id;
  HWND found = nullptr;
};

BOOL CALLBACK MatchId(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<IdSearch*>(data);
  if (GetDlgCtrlID(window) == s->id) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// EnumChildWindows also visits children of children, which GetDlgItem does not. The naming
// controls need this, since they may sit in a dialog nested in the file dialog.
HWND FindDescendant(HWND parent, int id) {
  IdSearch search{id};
  EnumChildWindows(parent, MatchId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The steps a person would take, one per timer tick once the window they need is shown.
enum class Step { ChooseJpeg, OpenOptions, CloseOptions, Confirm, Done };
// The timer callback has no argument for a context, so the script's state is global and each test
// must set it before starting the timer.
Step step = Step::Done;
bool cancelAtEnd = false;
bool optionsSeen = false;

int ticks = 0;
// At the default 300 ms per tick, 100 ticks give a script about 30 seconds.
constexpr int kTickLimit = 100;

// Runs from the message loop of whichever dialog is open. A step whose window is not there yet
// returns without moving on, and the next tick tries again; this way no step depends on how fast a
// dialog opens.
void CALLBACK Act(HWND, UINT, UINT_PTR, DWORD) {
  const HWND dialog = FindDialog("Output settings");
  // A step that never comes ends the dialog, and the test fails on what it missed.
  if (++ticks > kTickLimit && step != Step::Done) {
    // The options box is open on top of the file dialog, so it is told to close first. Both
    // messages are repeated on each later tick until the dialogs are gone.
    if (const HWND jpeg = FindDialog("JPEG Options")) PostMessageA(jpeg, WM_COMMAND, IDCANCEL, 0);
    if (dialog != nullptr) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  switch (step) {
    case Step::ChooseJpeg:
      if (dialog == nullptr) return;
      // The second type, chosen with the keyboard as a person would.
      if (const HWND types = FindDescendant(dialog, IDC_COMMON_TYPE_LIST)) {
        // keybd_event goes to whatever has the keyboard focus in the foreground window, so both
        // are set before the key is pressed.
        SetForegroundWindow(dialog);
        SetFocus(types);
        keybd_event(VK_DOWN, 0, 0, 0);
        keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
        step = Step::OpenOptions;
      }
      return;
    case Step::OpenOptions:
      // The button has to be enabled as well as present, so the click waits until the dialog has
      // taken in the new file type.
      if (const HWND options = FindDescendant(dialog, IDC_NAMING_OPTIONS);
          options && IsWindowEnabled(options)) {
        // The step moves on before the click is posted. Posting lets this callback return before
        // the options box starts its own message loop, in which the ticks go on.
        step = Step::CloseOptions;
        PostMessageA(GetParent(options), WM_COMMAND, MAKEWPARAM(IDC_NAMING_OPTIONS, BN_CLICKED),
                     reinterpret_cast<LPARAM>(options));
      }
      return;
    case Step::CloseOptions:
      if (const HWND jpeg = FindDialog("JPEG Options")) {
        optionsSeen = true;
        PostMessageA(jpeg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        step = Step::Confirm;
      }
      return;
    case Step::Confirm:
      // The file dialog is answered only after the options box has gone.
      if (dialog == nullptr || FindDialog("JPEG Options") != nullptr) return;
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(cancelAtEnd ? IDCANCEL : IDOK, BN_CLICKED), 0);
      step = Step::Done;
      return;
    case Step::Done:
      return;
  }
}

// The environment variable sets the delay between steps in milliseconds: 2000 leaves two seconds
// to watch each one.
UINT StepDelay() {
  const char* hold = std::getenv("VQ_DIALOG_HOLD_MS");
  return hold != nullptr ? static_cast<UINT>(std::atoi(hold)) : 300u;
}

}  // namespace

TEST_CASE("the save-to-file dialog sets the output location, format and naming") {
  testing::SourceImageFixture fixture;
  PluginState().moduleInstance = GetModuleHandleA(nullptr);
  InstallOutputOptionDialogs();
  OptionsRecord& options = PluginState().settings.options;
  options.SaveFile_Batch = 1;
  options.SaveFile_FileFormat = static_cast<std::int32_t>(OutputFormat::Tiff);
  const std::string folder = fixture.folder.string() + "\\";
  // A known location is stored first, so that the cancelled round has something to leave
  // unchanged.
  REQUIRE(WriteOutputLocation(fixture.store.Get(), folder + "Holiday.tif"));

  // Cancel has to come first: its checks expect the values set above, which the confirmed round
  // replaces.
  for (const bool cancel : {true, false}) {
    CAPTURE(cancel);
    cancelAtEnd = cancel;
    optionsSeen = false;
    ticks = 0;
    step = Step::ChooseJpeg;
    const UINT_PTR timer = SetTimer(nullptr, 0, StepDelay(), Act);
    std::string chosen;
    // Blocks until the script closes the dialog, so the timer must already be running.
    const bool ok = GetBatchOutputPath(nullptr, &chosen, BatchOutputKind::Scan);
    KillTimer(nullptr, timer);
    CHECK(optionsSeen);
    CHECK(ok == !cancel);
    const std::string stored = ReadOutputLocation(fixture.store.Get()).value_or("");
    if (cancel) {
      CHECK(stored == folder + "Holiday.tif");
      CHECK(options.SaveFile_FileFormat == static_cast<std::int32_t>(OutputFormat::Tiff));
    } else {
      CHECK(chosen == stored);
      // The folder, the pattern of the rows Holiday and an index, and the JPEG extension.
      CHECK(stored.rfind(folder + "%nWHoliday%Ix", 0) == 0);
      CHECK(stored.size() > 4);
      CHECK(stored.substr(stored.size() - 4) == ".jpg");
      CHECK(options.SaveFile_FileFormat == static_cast<std::int32_t>(OutputFormat::Jpeg));
    }
  }
}

TEST_CASE("the naming dialog saves at once when no file was chosen before") {
  testing::SourceImageFixture fixture;
  PluginState().moduleInstance = GetModuleHandleA(nullptr);
  InstallOutputOptionDialogs();
  OptionsRecord& options = PluginState().settings.options;
  options.SaveFile_Batch = 1;
  options.SaveFile_FileFormat = static_cast<std::int32_t>(OutputFormat::Tiff);
  REQUIRE_FALSE(ReadOutputLocation(fixture.store.Get()).has_value());
  cancelAtEnd = false;
  ticks = 0;
  // The script starts at its last step, so the file type stays TIFF and no options box is
  // expected.
  step = Step::Confirm;  // Save, with nothing typed or picked
  const UINT_PTR timer = SetTimer(nullptr, 0, StepDelay(), Act);
  std::string chosen;
  const bool ok = GetBatchOutputPath(nullptr, &chosen, BatchOutputKind::Scan);
  KillTimer(nullptr, timer);
  REQUIRE(ok);
  // The pictures folder, the index row alone and the type's extension.
  CHECK(chosen.find("%Ix04") != std::string::npos);
  CHECK(chosen.substr(chosen.size() - 4) == ".tif");
  CHECK(ReadOutputLocation(fixture.store.Get()).value_or("") == chosen);
}

TEST_CASE("the open dialog's picture of a file is fitted and stands upright") {
  testing::SourceImageFixture fixture;
  // A 40 x 20 picture, white on its left half, black on its right, stored on its side.
  constexpr std::uint32_t kWide = 40;
  constexpr std::uint32_t kHigh = 20;
  std::vector<std::uint8_t> pixels(kWide * kHigh * 3);
  // Each row is 40 * 3 = 120 bytes: 60 of 255 for the left half, then 60 of 0.
  for (std::uint32_t y = 0; y < kHigh; ++y)
    for (std::uint32_t x = 0; x < kWide; ++x)
      for (int c = 0; c < 3; ++c) pixels[(y * kWide + x) * 3 + c] = x < kWide / 2 ? 255 : 0;
  ExifMetadata exif;
  // A 16-bit 6 with its low byte first. Orientation 6 means the picture is to be turned a quarter
  // clockwise for viewing, which brings its left side to the top.
  const std::uint8_t turnRight[2] = {6, 0};
  REQUIRE(
      exif.AddExifTag(ExifDirectory::Main, kOrientationTag, TiffFieldType::Short, 1, turnRight));
  OutputImage image;
  image.width = kWide;
  image.height = kHigh;
  image.exif = &exif;
  MemoryRowSource rows(pixels, kWide * 3);
  const std::filesystem::path file = fixture.folder / "side.jpg";
  REQUIRE(MakeJpegWriter({})->Write(file, image, rows) == Status::Ok());

  GdiObject<HBITMAP> thumb;
  RECT extent{};
  // The height decides the fit: 40 rows into 10 is a quarter, so 20 columns become 5, well within
  // the 100 allowed.
  REQUIRE(RenderFileThumbnail(file.string().c_str(), RECT{0, 0, 100, 10}, thumb.Out(), &extent));
  // Turned right it is 20 wide and 40 high; fitted into a box 10 high, 5 x 10.
  CHECK(extent.right == 5);
  CHECK(extent.bottom == 10);
  // The white half is on top now.
  const MemoryDcSelection memory(nullptr, thumb.Get());
  // JPEG and the reduction change the values a little, so the checks allow a margin and keep away
  // from the edge between the halves.
  CHECK(GetRValue(GetPixel(memory.Dc(), 2, 1)) > 200);
  CHECK(GetRValue(GetPixel(memory.Dc(), 2, 8)) < 50);

  // A row in the folder's thumbnail cache is what is shown, turned the same way.
  InitThumbnailCacheLock();
  ThumbnailPixels cached;
  cached.width = 200;
  cached.height = 100;
  // Red on the left and blue on the right, colours the file does not have, so finding them proves
  // that the cached row was shown and not the file.
  for (int i = 0; i < 200 * 100; ++i)
    cached.pixels.push_back(i % 200 < 100 ? 0x00ff0000u : 0x000000ffu);
  WriteCachedThumbnail(file.string(), cached, 6);
  REQUIRE(RenderFileThumbnail(file.string().c_str(), RECT{0, 0, 100, 10}, thumb.Out(), &extent));
  CHECK(extent.right == 5);
  CHECK(extent.bottom == 10);
  const MemoryDcSelection fromCache(nullptr, thumb.Get());
  const COLORREF top = GetPixel(fromCache.Dc(), 2, 1);
  const COLORREF bottom = GetPixel(fromCache.Dc(), 2, 8);
  CHECK((GetRValue(top) > 200 && GetBValue(top) < 60));
  CHECK((GetBValue(bottom) > 200 && GetRValue(bottom) < 60));
  // A file that does not exist gives false, not an empty picture.
  CHECK_FALSE(RenderFileThumbnail((fixture.folder / "none.jpg").string().c_str(),
                                  RECT{0, 0, 100, 100}, thumb.Out(), &extent));
}
