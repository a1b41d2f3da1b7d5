// Drops onto the job list under the stand-in host. Each drop is a real OLE drag from a thread
// of the test: the drag moves the cursor onto the list and drops there, and the job
// manager's own drop target takes the data object built here.
#include <doctest/doctest.h>
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/win32_handles.h"
#include "formats/image_writer.h"
#include "host/clipboard_formats.h"
#include "host/data_objects.h"
#include "host/resource_ids.h"
#include "jobs/job_file.h"
#include "jobs/resource_ids.h"
#include "lighttable/drag_record_data.h"
#include "testhost/driver.h"
#include "job_window_driving.h"
#include "ui/resource_ids.h"

namespace {

using namespace std::chrono_literals;
using vq::test::Caption;
using vq::test::IsBatchOptions;
using vq::test::IsMainWindow;
using vq::test::OpenJobManager;
using vq::test::ReadJob;
using vq::test::Rows;
using vq::test::SaveJob;
using vq::test::WritePicture;
using vq::testhost::Driver;
namespace fs = std::filesystem;

// A drag that moves the cursor onto its target and drops after a few steps there.
class CursorDropSource final : public IDropSource {
 public:
  explicit CursorDropSource(POINT target) : target_(target) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == IID_IUnknown || id == IID_IDropSource) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override {
    SetCursorPos(target_.x, target_.y);
    return ++steps_ < kStepsBeforeDrop ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  static constexpr int kStepsBeforeDrop = 8;
  POINT target_;
  std::atomic<ULONG> references_{1};
  int steps_ = 0;
};

// Drags the data onto the middle of the list from a thread of its own, which ends with the
// drag; the effect the target answered.
std::future<DWORD> DragOntoList(HWND jobs, IDataObject* data) {
  RECT list{};
  GetWindowRect(GetDlgItem(jobs, IDC_JOBS_ENTRIES), &list);
  const POINT target{(list.left + list.right) / 2, (list.top + list.bottom) / 2};
  SetCursorPos(target.x, target.y);
  return std::async(std::launch::async, [data, target] {
    (void)OleInitialize(nullptr);
    CursorDropSource source(target);
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT done = DoDragDrop(data, &source, DROPEFFECT_COPY, &effect);
    OleUninitialize();
    return done == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
  });
}

std::vector<std::uint8_t> FileDropBytes(const std::vector<fs::path>& files) {
  std::wstring names;
  for (const fs::path& file : files) {
    names += file.wstring();
    names.push_back(L'\0');
  }
  names.push_back(L'\0');
  std::vector<std::uint8_t> bytes(sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  DROPFILES head{};
  head.pFiles = sizeof(DROPFILES);
  head.fWide = TRUE;
  std::memcpy(bytes.data(), &head, sizeof head);
  std::memcpy(bytes.data() + sizeof head, names.data(), names.size() * sizeof(wchar_t));
  return bytes;
}

// The light table's drag record, laid out by hand: a count, two zero words, 268-byte
// entries of a kind, two offsets and 256 bytes.
struct RecordEntry {
  std::int32_t kind;
  std::string path;        // kind 2
  std::uint64_t item = 0;  // kind 3
};
std::vector<std::uint8_t> MultiImageBytes(const std::vector<RecordEntry>& entries,
                                          std::int32_t count) {
  std::vector<std::uint8_t> bytes(12 + entries.size() * 268, 0);
  std::memcpy(bytes.data(), &count, 4);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::uint8_t* entry = bytes.data() + 12 + i * 268;
    std::memcpy(entry, &entries[i].kind, 4);
    std::memcpy(entry + 12, entries[i].path.data(),
                std::min<std::size_t>(entries[i].path.size(), 255));
    if (entries[i].kind == 3) std::memcpy(entry + 12, &entries[i].item, 8);
  }
  return bytes;
}

vq::FrameSettings NamedFrame(const char* name) {
  vq::FrameSettings frame{};
  frame.version = vq::kFrameSettingsVersion;
  frame.hasName = 1;
  std::snprintf(frame.name, sizeof frame.name, "%s", name);
  frame.scaleX = frame.scaleY = 100.0f;
  frame.areaWidth = frame.areaHeight = 0.25;
  return frame;
}

// Answers the batch options that a drop asks, with OK or Cancel; the first Setting item
// says the defaults are used.
void AnswerOptions(Driver& driver, int button) {
  HWND options = driver.WaitForWindow(IsBatchOptions, 10s);
  REQUIRE_MESSAGE(options != nullptr, driver.Failure());
  CHECK(Driver::Text(GetDlgItem(options, IDC_BATCH_SETTING)) == "Vornaquill Defaults");
  vq::test::SaveScreen("job_drop_options");
  REQUIRE(driver.Click(GetDlgItem(options, button)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(options); }));
}

// Drops the object, answers the options when asked, and waits for the drag to end.
DWORD Drop(Driver& driver, HWND jobs, IDataObject* data, int answer) {
  REQUIRE(driver.WaitUntilIdle());
  std::future<DWORD> drag = DragOntoList(jobs, data);
  if (answer != 0) AnswerOptions(driver, answer);
  REQUIRE(drag.wait_for(20s) == std::future_status::ready);
  REQUIRE(driver.WaitUntilIdle());
  return drag.get();
}

// A data object of one format over bytes that live as long as it does.
struct Dragged {
  Dragged(CLIPFORMAT format, std::vector<std::uint8_t> data)
      : bytes(std::move(data)), object(vq::CreateDataObject(format, bytes.data(), bytes.size())) {}
  IDataObject* Get() const { return object.Get(); }
  std::vector<std::uint8_t> bytes;
  vq::ComPtr<IDataObject> object;
};

std::vector<std::string> EntryNames(const vq::JobFileContents& job) {
  std::vector<std::string> names;
  for (const auto& entry : job.entries) names.push_back(entry->GetFrameName());
  return names;
}

}  // namespace

TEST_CASE("job list drops: files, a folder, a frame's settings, records; Cancel adds nothing") {
  REQUIRE(SUCCEEDED(OleInitialize(nullptr)));
  vq::RegisterClipboardFormats();
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  const fs::path in = driver.SettingsRoot() / "in";
  fs::create_directories(in / "folder" / "inner");
  const fs::path a = WritePicture(in / "a.tif", 60);
  const fs::path b = WritePicture(in / "b.tif", 90);
  { std::ofstream(in / "notes.txt") << "not a picture"; }
  WritePicture(in / "folder" / "c.tif", 120);
  WritePicture(in / "folder" / "d.tif", 120);
  WritePicture(in / "folder" / "inner" / "e.tif", 120);
  HWND jobs = OpenJobManager(driver, main);

  // With no job open, dropped files make one; what is no picture is left out.
  REQUIRE(driver.Command(jobs, IDM_JOBS_CLOSE));
  REQUIRE(driver.WaitUntil([&] { return Caption(jobs).empty(); }));
  const Dragged files(CF_HDROP, FileDropBytes({a, in / "notes.txt", b}));
  CHECK(Drop(driver, jobs, files.Get(), IDOK) == DROPEFFECT_COPY);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Rows(jobs) == 2; }), driver.Failure());
  CHECK(Caption(jobs) == "Untitled-2 *");

  // Cancel in the options adds nothing; a folder alone adds its pictures, not its folders'.
  (void)Drop(driver, jobs, files.Get(), IDCANCEL);
  CHECK(Rows(jobs) == 2);
  const Dragged folder(CF_HDROP, FileDropBytes({in / "folder"}));
  (void)Drop(driver, jobs, folder.Get(), IDOK);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Rows(jobs) == 4; }), driver.Failure());
  // Two folders name no picture to add: nothing is asked, nothing added.
  const Dragged folders(CF_HDROP, FileDropBytes({in / "folder", in / "folder" / "inner"}));
  CHECK(Drop(driver, jobs, folders.Get(), 0) == DROPEFFECT_NONE);
  CHECK(Rows(jobs) == 4);

  // A frame's settings make an entry of the main window's picture under the frame's name.
  REQUIRE(driver.DropFile(main, a));
  REQUIRE(driver.WaitUntilIdle());
  const vq::ComPtr<IDataObject> frame(vq::CreateFrameDataObject(NamedFrame("Sky")));
  (void)Drop(driver, jobs, frame.Get(), IDOK);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Rows(jobs) == 5; }), driver.Failure());
  // A record of another version is no frame: the drop is refused before anything is asked.
  vq::FrameSettings old = NamedFrame("Old");
  old.version = vq::kFrameSettingsVersion - 1;
  const vq::ComPtr<IDataObject> stale(vq::CreateFrameDataObject(old));
  CHECK(Drop(driver, jobs, stale.Get(), 0) == DROPEFFECT_NONE);

  // The light table's record from elsewhere: its paths are taken, item ids that no drag of
  // this light table handed out name nothing, and a record shorter than its count is refused.
  const CLIPFORMAT record = vq::MultiImageFormat();
  const Dragged light(record, MultiImageBytes({{3, "", 0x100000001ull},
                                               {2, (in / "folder" / "d.tif").string()},
                                               {7, (in / "a.tif").string()}},
                                              3));
  (void)Drop(driver, jobs, light.Get(), IDOK);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Rows(jobs) == 6; }), driver.Failure());
  const Dragged damaged(record, MultiImageBytes({{2, a.string()}}, 5));
  CHECK(Drop(driver, jobs, damaged.Get(), 0) == DROPEFFECT_NONE);
  CHECK(Rows(jobs) == 6);

  // The bitmap buttons act on the press: Delete with nothing selected does nothing, and
  // Select all acts though the button is let go elsewhere.
  const auto selected = [&] {
    return SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_GETSELCOUNT, 0, 0);
  };
  SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_SETSEL, FALSE, -1);
  REQUIRE(driver.Click(GetDlgItem(jobs, IDC_JOBS_DELETE)));
  REQUIRE(driver.WaitUntilIdle());
  CHECK(Rows(jobs) == 6);
  HWND selectAll = GetDlgItem(jobs, IDC_JOBS_SELECT_ALL);
  RECT button{};
  GetClientRect(selectAll, &button);
  RECT away{};
  GetWindowRect(GetDlgItem(jobs, IDC_JOBS_FOLDER), &away);
  POINT off{away.left + 5, away.top + 5};
  ScreenToClient(selectAll, &off);
  REQUIRE(driver.Drag(selectAll, {button.right / 2, button.bottom / 2}, off, 100ms));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return selected() == 6; }), driver.Failure());

  SaveJob(driver, jobs);
  CHECK(EntryNames(ReadJob(driver.SettingsRoot())) ==
        std::vector<std::string>{"a.tif", "b.tif", "c.tif", "d.tif", "Sky", "Copy of  d.tif"});
  REQUIRE(driver.Command(jobs, IDM_JOBS_CLOSE));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  OleUninitialize();
}
