// The IPTC editor over several images, run on a thread of its own and driven with messages:
// "Add to all", "Replace in all", stepping between images, a full field, Cancel.
#include <doctest/doctest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/scratch_folder.h"
#include "host/answered_alerts.h"
#include "jobs/iptc/iptc_image_editing.h"
#include "jobs/iptc/iptc_storage.h"
#include "jobs/iptc/iptc_store_host.h"
#include "jobs/iptc/iptc_editor.h"
#include "jobs/iptc/iptc_stream.h"
#include "jobs/resource_ids.h"
#include "host/red_patch_picture.h"

namespace vq {
namespace {

// Two datasets of record 2, the caption (120) before the keyword (25); Dataset() below looks
// values up by the same numbers.
IptcStream Stream(const std::string& caption, const std::string& keyword) {
  IptcStream stream;
  AppendIptcDataset(stream, 2, 120,
                    {reinterpret_cast<const std::uint8_t*>(caption.data()), caption.size()});
  AppendIptcDataset(stream, 2, 25,
                    {reinterpret_cast<const std::uint8_t*>(keyword.data()), keyword.size()});
  return stream;
}

// Three results to tell apart: "(none)" when the entry has no stream at all, an empty string when
// the stream lacks the nth such dataset, otherwise its bytes. n counts from 1, so dataset 25 with
// n = 2 is the second keyword.
std::string Dataset(const std::optional<IptcStream>& stream, std::uint8_t dataset,
                    std::int16_t n = 1) {
  if (!stream) return "(none)";
  IptcCursor cursor{2, dataset, n, {}};
  if (!FindDataset(*stream, cursor)) return {};
  const auto at = stream->begin() + static_cast<std::ptrdiff_t>(cursor.found->valueStart);
  return {at, at + static_cast<std::ptrdiff_t>(cursor.found->valueLength)};
}

// The first visible window of a thread.
BOOL CALLBACK FirstVisibleWindow(HWND w, LPARAM out) {
  // TRUE goes on to the next window. The FALSE below stops the enumeration, so out holds the first
  // visible window, or keeps its old value if there is none.
  if (!IsWindowVisible(w)) return TRUE;
  *reinterpret_cast<HWND*>(out) = w;
  return FALSE;
}

// The editor running on its own thread over two images.
class EditorRun {
 public:
  EditorRun() {
    entries_[0].given = Stream("First", "a");
    entries_[0].displayName = "first.tif";
    entries_[1].given = Stream("Second", "b");
    entries_[1].displayName = "second.tif";
    // Both entries are filled before this point, because the editor's thread works on them as soon
    // as it starts.
    Start([this] { return RunIptcEditor(entries_, true); });
  }
  // Any run of the editor.
  explicit EditorRun(std::function<bool()> body) { Start(std::move(body)); }
  // Starts the thread, then polls for its window up to 500 times, 10 ms apart, about five seconds
  // in all. On a timeout dialog_ stays null, so a test has to check Dialog() before it sends
  // anything.
  void Start(std::function<bool()> body) {
    thread_ = std::thread([this, body = std::move(body)] {
      // Written on the editor's thread while the loop below reads it on the test's thread, hence
      // the atomic.
      threadId_ = GetCurrentThreadId();
      confirmed_ = body();
    });
    for (int tries = 0; tries < 500 && dialog_ == nullptr; ++tries) {
      const DWORD thread = threadId_;
      EnumThreadWindows(thread, FirstVisibleWindow, reinterpret_cast<LPARAM>(&dialog_));
      if (dialog_ == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Closes a run that a failed REQUIRE left open. After End the thread is no longer joinable and
  // nothing is done here; a thread still joinable when its object is destroyed would terminate the
  // whole test program.
  ~EditorRun() {
    if (thread_.joinable()) {
      if (dialog_ != nullptr) PostMessageA(dialog_, WM_COMMAND, IDC_IPTC_CANCEL, 0);
      thread_.join();
    }
  }
  // The running thread holds this object's address, so it must neither be copied nor change
  // places.
  EditorRun(const EditorRun&) = delete;
  EditorRun& operator=(const EditorRun&) = delete;

  [[nodiscard]] HWND Dialog() const { return dialog_; }
  // The section page is a child dialog ("#32770" is the Windows dialog class), and the caption box
  // belongs to that page, not to the editor's own window.
  [[nodiscard]] HWND Caption() const {
    HWND page = FindWindowExA(dialog_, nullptr, "#32770", nullptr);
    return GetDlgItem(page, IDC_IPTC_CAPTION);
  }
  // Sent, not posted: the call returns only after the editor's thread has handled the click, so
  // its effects can be checked on the next line.
  void Click(int id) const {
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  // Sends what a spin control reports to its parent. Positions count from 1, whereas Entry counts
  // from 0: ShowImage(2) shows Entry(1).
  void ShowImage(int position) const {
    SendMessageA(dialog_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDC_IPTC_IMAGE_SPIN)));
  }
  // Ends the run with a posted command: it is taken after the messages posted before it.
  bool End(int id) {
    PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    // The join comes before confirmed_ is read: it is a plain bool set by the other thread, and
    // the same holds for the entries a test looks at afterwards.
    thread_.join();
    return confirmed_;
  }
  IptcEditorEntry& Entry(int n) { return entries_[n]; }

 private:
  // Used by the default constructor's run; a run given its own body brings its own entries or
  // files.
  std::vector<IptcEditorEntry> entries_ = std::vector<IptcEditorEntry>(2);
  std::atomic<DWORD> threadId_{0};
  std::thread thread_;
  HWND dialog_ = nullptr;
  bool confirmed_ = false;
};

// Holds 63 characters at most, enough for counters, names and short captions. The 2000-character
// caption is checked through the edited stream instead.
std::string Text(HWND window) {
  char text[64] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

}  // namespace

TEST_CASE("Add to all joins the current caption to each other image's and adds its keywords") {
  // Declared before run and so destroyed after it: alerts are answered until the editor's thread
  // has been joined.
  testing::AnsweredAlerts alerts;
  EditorRun run;
  REQUIRE(run.Dialog() != nullptr);
  CHECK(Text(GetDlgItem(run.Dialog(), IDC_IPTC_IMAGE_COUNTER)) == "#1/#2");
  CHECK(Text(run.Caption()) == "First");
  // Held on screen for a look when asked.
  if (const char* pause = std::getenv("VQ_IPTC_PAGE_PAUSE_MS")) Sleep(std::atoi(pause));
  // Typed over "First" without leaving the page, so the click has to pick up the box's present
  // text, not the stream the entry came with.
  SetWindowTextA(run.Caption(), "Current");
  run.Click(IDC_IPTC_ADD_TO_ALL);
  // A full caption takes no further character.
  SetWindowTextA(run.Caption(), std::string(2000, 'x').c_str());
  // The caret goes behind the last character with nothing selected; with a selection the typed
  // letter would replace text and be allowed.
  SendMessageA(run.Caption(), EM_SETSEL, 2000, 2000);
  // Posted so that it passes through the editor's message loop like real typing, ahead of the OK
  // that End posts.
  PostMessageA(run.Caption(), WM_CHAR, 'y', 0);
  REQUIRE(run.End(IDC_IPTC_OK));

  // "Second" and "Current" are joined with "; ", while the keyword "a" is added behind the image's
  // own "b". The long run of x was typed after the click, so it does not reach this image.
  CHECK(Dataset(run.Entry(1).edited, 120) == "Second; Current");
  CHECK(Dataset(run.Entry(1).edited, 25, 1) == "b");
  CHECK(Dataset(run.Entry(1).edited, 25, 2) == "a");
  // Still 2000 characters, all x: the typed y was refused, and the one alert below says so.
  CHECK(Dataset(run.Entry(0).edited, 120) == std::string(2000, 'x'));
  REQUIRE(testing::AnsweredAlerts::texts.size() == 1);
  CHECK(testing::AnsweredAlerts::texts[0] == "Cannot add more characters here.");
}

TEST_CASE("Replace in all gives every image the current data; Cancel keeps none of it") {
  EditorRun run;
  REQUIRE(run.Dialog() != nullptr);
  SetWindowTextA(run.Caption(), "Current");
  run.Click(IDC_IPTC_REPLACE_IN_ALL);
  run.ShowImage(2);
  CHECK(Text(GetDlgItem(run.Dialog(), IDC_IPTC_IMAGE_COUNTER)) == "#2/#2");
  CHECK(Text(GetDlgItem(run.Dialog(), IDC_IPTC_IMAGE_NAME)) == "second.tif");
  CHECK(Text(run.Caption()) == "Current");
  // Stepping back shows that the first image holds the new caption too, not just the one stepped
  // to.
  run.ShowImage(1);
  CHECK(Text(run.Caption()) == "Current");
  CHECK_FALSE(run.End(IDC_IPTC_CANCEL));
  // The replaced data lived only inside the dialog; without OK, edited is never given a value.
  CHECK_FALSE(run.Entry(0).edited.has_value());
  CHECK_FALSE(run.Entry(1).edited.has_value());
}

TEST_CASE("edited image files keep their data in the preset file") {
  test::ScratchFolder folder;
  const std::string presets = folder.File("presets.prf");
  const std::vector<std::string> files = {folder.File("one.jpg"), folder.File("two.jpg")};
  // The pictures have to exist, as writing a preset entry for a missing image fails. Their content
  // is plain text, so no caption can come from the files themselves.
  for (const std::string& file : files) std::ofstream(file) << "picture";
  IptcStoreHost host;
  host.presetFilePath = [presets] { return presets; };
  SetIptcStoreHost(host);
  // Only the second file starts with data, which lets the test tell a joined caption from a plain
  // one.
  REQUIRE(WriteIptcToPresetFile(presets, files[1], Stream("Kept", "k")) == Status::Ok());

  EditorRun run([&files] { return EditIptcOfFiles(nullptr, files); });
  REQUIRE(run.Dialog() != nullptr);
  CHECK(Text(GetDlgItem(run.Dialog(), IDC_IPTC_IMAGE_NAME)) == "one.jpg");
  SetWindowTextA(run.Caption(), "Typed");
  run.Click(IDC_IPTC_ADD_TO_ALL);
  REQUIRE(run.End(IDC_IPTC_OK));
  // Reset after End, when the editor's thread no longer needs the host, so that later tests start
  // without this preset path.
  SetIptcStoreHost({});

  const std::optional<IptcStream> one = ReadIptcFromPresetFile(presets, files[0]);
  const std::optional<IptcStream> two = ReadIptcFromPresetFile(presets, files[1]);
  CHECK(Dataset(one, 120) == "Typed");
  // "Kept" from the preset file plus "Typed" from the dialog; the keyword "k" stays because the
  // first image had none to add.
  CHECK(Dataset(two, 120) == "Kept; Typed");
  CHECK(Dataset(two, 25, 1) == "k");
}

TEST_CASE("the preview beside the section shows the current image's picture and name") {
  test::ScratchFolder folder;
  const std::filesystem::path red =
      testing::WriteRedPatchPicture(folder.File("red.psd"), 60, 40, [](int, int) { return true; });
  std::vector<IptcEditorEntry> entries(3);
  entries[0].path = red.string();
  entries[0].displayName = "red.psd";
  entries[1].path = folder.File("gone.psd");  // no file: the name alone
  entries[1].displayName = "gone.psd";
  entries[2].path = red.string();  // no name to show: no preview
  EditorRun run([&entries] { return RunIptcEditor(entries, true); });
  REQUIRE(run.Dialog() != nullptr);
  const HWND preview = GetDlgItem(run.Dialog(), IDC_IPTC_PREVIEW);
  RECT pane{};
  GetClientRect(preview, &pane);
  const auto middleOfPicture = [&] {
    // Forces any pending paint first, so the pixel belongs to the image now shown. Both
    // coordinates use the pane's width: in a pane 100 wide the point is (50, 50), whatever its
    // height.
    UpdateWindow(preview);
    const UniqueWindowDc dc = TakeWindowDc(preview);
    return GetPixel(dc.Get(), pane.right / 2, pane.right / 2);
  };
  // The preview stands beside the section, its bottom level with the section's.
  RECT frame{}, shown{};
  GetWindowRect(GetDlgItem(run.Dialog(), IDC_IPTC_SECTION_FRAME), &frame);
  GetWindowRect(preview, &shown);
  CHECK(shown.left >= frame.right);
  CHECK(shown.bottom == frame.bottom);
  CHECK(IsWindowVisible(preview));
  CHECK(testing::Reddish(middleOfPicture()));
  if (const char* pause = std::getenv("VQ_IPTC_PAGE_PAUSE_MS")) Sleep(std::atoi(pause));
  // The second image has a name but no file: the pane stays for the name, and the red of the first
  // picture must be gone from it.
  run.ShowImage(2);
  CHECK(IsWindowVisible(preview));
  CHECK_FALSE(testing::Reddish(middleOfPicture()));
  // The third has a readable picture but an empty name, and that alone hides the pane.
  run.ShowImage(3);
  CHECK_FALSE(IsWindowVisible(preview));
  CHECK_FALSE(run.End(IDC_IPTC_CANCEL));
}

}  // namespace vq
