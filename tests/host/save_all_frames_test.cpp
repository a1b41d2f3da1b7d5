// The save-to-file run: every stored frame under its own name in the chosen format, a
// refused format and a format without a writer shown and nothing written.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "answered_alerts.h"
#include "formats/image_file_writing.h"
#include "formats/output_format.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "source_image_fixture.h"
#include "testhost/driver.h"
#include "pipeline/current_source.h"
#include "ui/shell_services.h"
#include "ui/small_records.h"

namespace fs = std::filesystem;
using namespace vq;

namespace {

// Message boxes shown during the run are answered; their texts kept.
std::vector<std::string> shown;
// A timer procedure, because a message box blocks its caller: the box's own message loop
// dispatches the timer, so this runs while SaveAllFrames still waits inside. Without it the first
// box would hang the test.
void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM) CALLBACK -> BOOL {
        if (testhost::IsMessageBox(window) && IsWindowVisible(window)) {
          shown.push_back(testhost::MessageBoxText(window));
          // The click is posted, not sent, so the box closes in its own loop after this callback
          // has returned.
          PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          // A hidden box fails the IsWindowVisible test above, so a later tick cannot record the
          // same text twice while the box is closing.
          ShowWindow(window, SW_HIDE);
        }
        return TRUE;
      },
      0);
}

// Joins the fixture's folder and store with a device store and points the global plug-in state at
// it. Tests set options and the current frame in that same state, so a Run must exist before they
// do.
struct Run : testing::SourceImageFixture {
  UniqueResourceFile device;
  Run() {
    device = UniqueResourceFile(OpenOrCreateFile((folder / "device.prf").string().c_str()),
                                StoreKind::Own);
    PluginStateBlock& state = PluginState();
    state.deviceStore = device.Get();
    state.moduleInstance = GetModuleHandleA(nullptr);
    state.transparencyMode = 0;
    state.settings.options.CMS_Embed_Profile = 0;
  }
  // The destructor body runs before the members are destroyed, so the global state drops its
  // reference before `device` gives up the file.
  ~Run() { PluginState().deviceStore = {}; }

  // Each record is a copy of the current frame settings, so a name or bit depth set beforehand is
  // stored with it. The ids run upward from 16000.
  void StoreFrames(int count) {
    const FourCC type = FrameRecordType(FrameRecordFamily::EditedFrame, FrameSource::Reflective, 0);
    for (int i = 0; i < count; ++i) {
      FrameSettings frame = PluginState().settings.currentSettings;
      frame.quarterTurns = static_cast<std::int16_t>(i);  // tells the files apart
      REQUIRE(AddRecord(device.Get(), type, 16000 + i, &frame, sizeof frame, "Frame"));
    }
  }
  // Clears `shown` first, so the texts found afterwards belong to this run alone. A timer without
  // a window gets its id from SetTimer, and KillTimer needs that returned value.
  bool Save() {
    shown.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBoxes);
    const bool saved = SaveAllFrames();
    KillTimer(nullptr, timer);
    return saved;
  }
};

}  // namespace

// The counter is stepped before it is used: starting at 4, three frames become 005, 006 and 007,
// and the counter ends at 7.
TEST_CASE("every stored frame is written under its own name") {
  Run run;
  OptionsRecord& options = PluginState().settings.options;
  options.SaveFile_Batch = 1;
  options.SaveFile_FileFormat = static_cast<std::int32_t>(OutputFormat::Tiff);
  options.SaveFile_Save_FileExt_ID = 4;
  options.SaveFile_Do_Padding = 1;
  run.StoreFrames(3);
  const std::string location = run.folder.string() + "\\%nWTrip%Ix03-0-01.tif";
  REQUIRE(WriteOutputLocation(run.store.Get(), location));
  CHECK(run.Save());
  CHECK(shown.empty());
  ImageInfo info;
  // The frames are turned 0, 1 and 2 quarter turns. Only the odd one swaps the sides, so Trip006
  // is as wide as the source is high; this shows that each file got its own frame.
  for (const auto& [name, width] : {std::pair{"Trip005.tif", testing::kSourceWidth},
                                    std::pair{"Trip006.tif", testing::kSourceHeight},
                                    std::pair{"Trip007.tif", testing::kSourceWidth}}) {
    CAPTURE(name);
    REQUIRE(fs::exists(run.folder / name));
    CHECK(!testing::ReadRgbPixels(run.folder / name, &info).empty());
    CHECK(info.width == width);
  }
  // The running number moved on, and the chosen location is kept for the next run.
  CHECK(options.SaveFile_Save_FileExt_ID == 7);
  CHECK(ReadOutputLocation(run.store.Get()).value_or("") == location);

  // The same names again: one question for all of them before anything is written.
  options.SaveFile_Save_FileExt_ID = 4;
  // With the counter back at 4 the three names collide. From here SaveAllFrames is called without
  // the timer: `answer` supplies the reply and `texts` collects the questions.
  testing::AnsweredAlerts alerts;
  testing::AnsweredAlerts::answer = IDNO;
  const auto written = fs::last_write_time(run.folder / "Trip006.tif");
  CHECK_FALSE(SaveAllFrames());
  REQUIRE(testing::AnsweredAlerts::texts.size() == 1);
  CHECK(testing::AnsweredAlerts::texts[0].rfind("Some of the output files already exist", 0) == 0);
  CHECK(fs::last_write_time(run.folder / "Trip006.tif") == written);
  // A refused run leaves the counter alone, so the accepted run below writes the same three names
  // and ends at 7 again.
  CHECK(options.SaveFile_Save_FileExt_ID == 4);
  testing::AnsweredAlerts::answer = IDYES;
  CHECK(SaveAllFrames());
  // One question from the refused run and one from the accepted run, not one for each of the three
  // files.
  CHECK(testing::AnsweredAlerts::texts.size() == 2);
  CHECK(options.SaveFile_Save_FileExt_ID == 7);
}

TEST_CASE("a format that cannot take the frames is refused before anything is written") {
  Run run;
  OptionsRecord& options = PluginState().settings.options;
  options.SaveFile_Batch = 0;
  const std::string location = run.folder.string() + "\\single";
  REQUIRE(WriteOutputLocation(run.store.Get(), location));
  // `bits` goes into the current frame before the run; `text` is a fragment expected in the one
  // box shown.
  struct Refusal {
    OutputFormat format;
    int bits;
    const char* text;
  };
  for (const Refusal& refusal : {Refusal{OutputFormat::Jpeg, 1, "1-Bit Line Art"},
                                 Refusal{OutputFormat::Dcs, 8, "only be used to save CMYK"},
                                 Refusal{OutputFormat::Pdf, 8, "cannot be written"}}) {
    CAPTURE(refusal.text);
    options.SaveFile_FileFormat = static_cast<std::int32_t>(refusal.format);
    PluginState().settings.currentSettings.bitsPerSample = static_cast<std::uint8_t>(refusal.bits);
    CHECK_FALSE(run.Save());
    // Stops the test here if no box came up, since the next line reads shown[0].
    REQUIRE(shown.size() == 1);
    CHECK(shown[0].find(refusal.text) != std::string::npos);
  }
  // The location has no extension, so files are counted by the prefix "single", whatever ending a
  // format would have added.
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(run.folder))
    files += entry.path().filename().string().rfind("single", 0) == 0;
  CHECK(files == 0);
  // The current frame alone, in JPEG.
  PluginState().settings.currentSettings.bitsPerSample = 8;
  options.SaveFile_FileFormat = static_cast<std::int32_t>(OutputFormat::Jpeg);
  CHECK(run.Save());
  CHECK(fs::exists(run.folder / "single.jpg"));
  // A file that cannot be written says so.
  REQUIRE(WriteOutputLocation(run.store.Get(), run.folder.string() + "\\missing\\single"));
  // The folder "missing" was never created, so a format that was accepted just above now fails at
  // the writing itself.
  CHECK_FALSE(run.Save());
  REQUIRE(shown.size() == 1);
  CHECK(shown[0].find("could not be written") != std::string::npos);
}

namespace {

// With an error code, file_size returns the largest value instead of throwing when the file is
// absent, so a missing file never compares equal to a real size.
std::uintmax_t SizeOf(const fs::path& file) {
  std::error_code error;
  return fs::file_size(file, error);
}

}  // namespace

TEST_CASE("an existing file is replaced only after a yes, and a typed name beats the frame's") {
  Run run;
  testing::AnsweredAlerts alerts;
  OptionsRecord& options = PluginState().settings.options;
  options.SaveFile_Batch = 0;
  options.SaveFile_FileFormat = static_cast<std::int32_t>(OutputFormat::Tiff);
  FrameSettings& frame = PluginState().settings.currentSettings;
  // The name counts for the batch part below, where StoreFrames copies it into the record; the
  // single save must ignore it.
  frame.hasName = 1;
  std::snprintf(frame.name, sizeof frame.name, "%s", "kodim02-lzw");
  // The single file takes the name the user typed, not the frame's.
  REQUIRE(WriteOutputLocation(run.store.Get(), run.folder.string() + "\\door_crop.tif"));
  const fs::path typed = run.folder / "door_crop.tif";
  // The temporary stream is closed at the end of this statement, so the size read next is the full
  // 22 bytes.
  std::ofstream(typed, std::ios::binary) << "the user's own picture";
  const std::uintmax_t before = SizeOf(typed);

  testing::AnsweredAlerts::answer = IDNO;
  CHECK_FALSE(SaveAllFrames());
  REQUIRE(testing::AnsweredAlerts::texts.size() == 1);
  CHECK(testing::AnsweredAlerts::texts[0].find("\"door_crop.tif\" already exists") !=
        std::string::npos);
  CHECK(SizeOf(typed) == before);
  CHECK_FALSE(fs::exists(run.folder / "kodim02-lzw.tif"));

  testing::AnsweredAlerts::answer = IDYES;
  CHECK(SaveAllFrames());
  CHECK(SizeOf(typed) != before);
  ImageInfo info;
  CHECK(!testing::ReadRgbPixels(typed, &info).empty());
  CHECK_FALSE(fs::exists(run.folder / "kodim02-lzw.tif"));

  // A batch writes each frame under its own name, and asks again for a file that exists.
  options.SaveFile_Batch = 1;
  run.StoreFrames(1);
  testing::AnsweredAlerts::texts.clear();
  // The location still names door_crop.tif, which exists, yet no question comes: a batch takes
  // only the folder from it.
  CHECK(SaveAllFrames());
  CHECK(testing::AnsweredAlerts::texts.empty());
  CHECK(fs::exists(run.folder / "kodim02-lzw.tif"));
  testing::AnsweredAlerts::answer = IDNO;
  const std::uintmax_t first = SizeOf(run.folder / "kodim02-lzw.tif");
  // Halving the file marks it: a rewrite would change the size, so finding first / 2 after the
  // "no" shows it was left untouched.
  fs::resize_file(run.folder / "kodim02-lzw.tif", first / 2);
  CHECK_FALSE(SaveAllFrames());
  CHECK(testing::AnsweredAlerts::texts.size() == 1);
  CHECK(SizeOf(run.folder / "kodim02-lzw.tif") == first / 2);
}

TEST_CASE("a source that cannot be read, or none, is named as the cause, not the disk") {
  Run run;
  testing::AnsweredAlerts alerts;
  PluginState().settings.options.SaveFile_Batch = 0;
  PluginState().settings.options.SaveFile_FileFormat =
      static_cast<std::int32_t>(OutputFormat::Tiff);
  REQUIRE(WriteOutputLocation(run.store.Get(), run.folder.string() + "\\nothing.tif"));
  // The source file was cut after it was opened.
  fs::resize_file(run.folder / "source.tif", SizeOf(run.folder / "source.tif") / 3);
  CHECK_FALSE(SaveAllFrames());
  REQUIRE(testing::AnsweredAlerts::texts.size() == 1);
  // The run's own reason, as the prescan tells it.
  CHECK(testing::AnsweredAlerts::texts[0].rfind("An error occurred at the start", 0) == 0);
  CHECK(testing::AnsweredAlerts::texts[0].find("disk") == std::string::npos);
  CHECK_FALSE(fs::exists(run.folder / "nothing.tif"));
  // Emptied so that texts[0] below is the message of the second failure.
  testing::AnsweredAlerts::texts.clear();

  // Now there is no source at all, rather than a damaged one, and the message has to differ
  // accordingly.
  CloseSourceImage();
  CHECK_FALSE(SaveAllFrames());
  REQUIRE(testing::AnsweredAlerts::texts.size() == 1);
  CHECK(testing::AnsweredAlerts::texts[0].find("No image is open") != std::string::npos);
  CHECK(testing::AnsweredAlerts::texts[0].find("disk") == std::string::npos);
  CHECK_FALSE(fs::exists(run.folder / "nothing.tif"));
}
