// The module in a host's process: attached, run through an acquisition (delivered, or
// cancelled) and unloaded again fifty times, without leaving objects, handles or threads
// behind.
#include <doctest/doctest.h>
#include <windows.h>
#include <objbase.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings_root.h"
#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "testhost/driver.h"
#include "testhost/host_session.h"

namespace {

using vq::testhost::HostOptions;
using vq::testhost::HostSession;
using vq::testhost::PluginModule;

struct Counts {
  DWORD gdiObjects = 0;
  DWORD userObjects = 0;
  DWORD handles = 0;
  DWORD threads = 0;
  // Where a burst of new objects lands in the handle tables: objects left behind push it
  // up. It stands in for the counts where the platform reports none (Wine: 0).
  std::uintptr_t kernelSlots = 0;
  std::uintptr_t gdiSlots = 0;
};

constexpr int kProbeObjects = 2000;

std::uintptr_t HighestKernelSlot() {
  std::vector<vq::KernelHandle> events;
  std::uintptr_t highest = 0;
  for (int i = 0; i < kProbeObjects; ++i) {
    events.emplace_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    highest = std::max(highest, reinterpret_cast<std::uintptr_t>(events.back().Get()) >> 2);
  }
  return highest;
}

std::uintptr_t HighestGdiSlot() {
  std::vector<vq::GdiObject<HBRUSH>> brushes;
  std::uintptr_t highest = 0;
  for (int i = 0; i < kProbeObjects; ++i) {
    brushes.emplace_back(CreateSolidBrush(RGB(i & 0xFF, 0, 0)));
    highest = std::max<std::uintptr_t>(
        highest, reinterpret_cast<std::uintptr_t>(brushes.back().Get()) & 0xFFFF);
  }
  return highest;
}

DWORD ThreadsOfProcess() {
  const vq::KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  REQUIRE(snapshot);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  DWORD count = 0;
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more;
       more = Thread32Next(snapshot.Get(), &entry)) {
    count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
  }
  return count;
}

Counts CountsNow() {
  Counts counts;
  counts.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  counts.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  GetProcessHandleCount(GetCurrentProcess(), &counts.handles);
  counts.threads = ThreadsOfProcess();
  counts.kernelSlots = HighestKernelSlot();
  counts.gdiSlots = HighestGdiSlot();
  return counts;
}

// Whether the first main window of a cycle is left with Scan (which it takes once the
// picture is read) rather than Cancel, and that window. The window that opens again after
// the image was handed over is left with Cancel.
bool scanFirstWindow = false;
HWND scannedWindow = nullptr;

// Answers a message box with OK and leaves the main window.
BOOL CALLBACK AnswerBox(HWND window, LPARAM) {
  if (vq::testhost::IsMessageBox(window)) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  } else if (IsWindowVisible(window) && vq::testhost::Driver::ClassName(window) == "QZDialog") {
    if (scanFirstWindow && scannedWindow == nullptr) scannedWindow = window;
    const bool scan = scanFirstWindow && window == scannedWindow;
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(scan ? IDC_MAIN_SCAN : IDCANCEL, BN_CLICKED), 0);
  }
  return TRUE;
}
void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
}

enum class Leave { Cancel, Scan };

// One acquisition: the start call (log, application objects, the start pass and the main
// window), left with Cancel and then a finish, or with Scan, which delivers the picture
// through the continue calls (the processing run with its reading thread) before finish.
void RunCycle(const std::filesystem::path& module, Leave leave = Leave::Cancel) {
  std::string error;
  auto plugin = PluginModule::Load(module, &error);
  REQUIRE_MESSAGE(plugin, error);
  {
    HostOptions options;
    if (leave == Leave::Scan) {
      options.signature = vq::SignatureOf("8BIM");  // an editor that takes the image itself
    }
    HostSession session(plugin->Entry(), options);
    scanFirstWindow = leave == Leave::Scan;
    scannedWindow = nullptr;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerBoxes);
    if (leave == Leave::Scan) {
      const vq::testhost::AcquisitionOutcome outcome = session.RunAcquisition();
      REQUIRE(outcome.images.size() == 1);
      CHECK(outcome.images.front().rows > 0);
      CHECK_FALSE(outcome.images.front().samples.empty());
    } else {
      session.Call(vq::AcquireSelector::Start);
      session.Call(vq::AcquireSelector::Finish);
    }
    KillTimer(nullptr, timer);
  }
  plugin.reset();
  CHECK(GetModuleHandleW(module.filename().c_str()) == nullptr);  // unloaded cleanly
  // OLE was uninitialised exactly as often as the start initialised it: the host's thread
  // starts afresh (S_FALSE would mean one initialisation was left behind).
  CHECK(OleInitialize(nullptr) == S_OK);
  OleUninitialize();
}

// A settings folder of the test's own under the temporary folder, named for the process;
// the plug-in's settings go there while it lives.
class ScopedSettingsRoot {
 public:
  explicit ScopedSettingsRoot(const wchar_t* prefix) {
    wchar_t temp[MAX_PATH];
    REQUIRE(GetTempPathW(MAX_PATH, temp) > 0);
    path_ = std::filesystem::path(temp) / (prefix + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(path_);
    SetEnvironmentVariableW(vq::testhost::kSettingsRootVariable, path_.c_str());
  }
  ~ScopedSettingsRoot() {
    SetEnvironmentVariableW(vq::testhost::kSettingsRootVariable, nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedSettingsRoot(const ScopedSettingsRoot&) = delete;
  ScopedSettingsRoot& operator=(const ScopedSettingsRoot&) = delete;
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  // The light table's albums below this root once a first start has stored the options:
  // albums other tests leave in the user's pictures would be read by every start.
  void KeepAlbumsHere() const {
    const std::filesystem::path albums = path_ / "Albums root";
    std::filesystem::create_directories(albums);
    REQUIRE(vq::test::StoreOption(path_, "Special_Album_Folder", albums.string()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace

TEST_CASE("fifty attach, start, stop and detach cycles leave nothing behind") {
  const ScopedSettingsRoot root(L"vq-lifecycle-");
  const std::filesystem::path module = vq::testhost::DefaultPluginPath();

  // The first cycles bring in what the platform keeps for the process (OLE, fonts).
  RunCycle(module);
  root.KeepAlbumsHere();
  RunCycle(module, Leave::Scan);
  const Counts before = CountsNow();
  constexpr int kCycles = 50;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    RunCycle(module, cycle % 2 == 0 ? Leave::Scan : Leave::Cancel);
  }
  const Counts after = CountsNow();
  MESSAGE("GDI " << before.gdiObjects << " -> " << after.gdiObjects << ", user "
                 << before.userObjects << " -> " << after.userObjects << ", handles "
                 << before.handles << " -> " << after.handles << ", threads " << before.threads
                 << " -> " << after.threads << ", kernel slots " << before.kernelSlots << " -> "
                 << after.kernelSlots << ", GDI slots " << before.gdiSlots << " -> "
                 << after.gdiSlots);
  CHECK(after.gdiObjects <= before.gdiObjects);
  CHECK(after.userObjects <= before.userObjects);
  CHECK(after.handles <= before.handles);
  CHECK(after.threads <= before.threads);
  // Under Wine every unload of a module that imports the common dialogs keeps one kernel
  // handle (a module that does nothing but import them shows it), and the record that the
  // C++ runtime's thread library makes for the host's thread at its first lock (a thread
  // handle and an event) stays behind too (it goes when the module takes no such lock).
  // The runtime's emulated thread-local storage, first used here by the store files' fault
  // seam, keeps two more (a module that does nothing but touch one thread-local keeps up
  // to four). A load that starts threads keeps one more at its unload, however many threads
  // and runs it had (a module that starts and joins threads in a loop shows it once): every
  // load does, as the light table's window, made with the main window, reads the source's
  // folder on its thumbnail reader. Anything of ours left behind comes on top.
  constexpr std::uintptr_t kPlatformHandlesPerLoad = 3 + 2;
  constexpr std::uintptr_t kPlatformHandlesPerThreadedLoad = 1;
  CHECK(after.kernelSlots <=
        before.kernelSlots + (kPlatformHandlesPerLoad + kPlatformHandlesPerThreadedLoad) * kCycles);
  // Repainting the controls of a dialog raises Wine's highest GDI slot a little even for a
  // dialog of plain standard controls and nothing of ours (measured: a few slots for each ten
  // repaints of one edit field); the scan-control window's pages repaint a few dozen items
  // on every acquisition.
  constexpr std::uintptr_t kPlatformGdiSlotsPerLoad = 3;  // two seen, one to spare
  CHECK(after.gdiSlots <= before.gdiSlots + kPlatformGdiSlotsPerLoad * kCycles);

  // Each start wrote the log with its header and its end.
  std::error_code ignored;
  bool logFound = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path(), ignored)) {
    logFound = logFound || entry.path().filename() == "QZ_LogFile.txt";
  }
  CHECK(logFound);
}

TEST_CASE("twenty deliveries within one load leave nothing behind") {
  const ScopedSettingsRoot root(L"vq-deliveries-");
  std::string error;
  auto plugin = PluginModule::Load(vq::testhost::DefaultPluginPath(), &error);
  REQUIRE_MESSAGE(plugin, error);
  const auto deliver = [&plugin] {
    HostOptions options;
    options.signature = vq::SignatureOf("8BIM");
    HostSession session(plugin->Entry(), options);
    scanFirstWindow = true;
    scannedWindow = nullptr;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerBoxes);
    const vq::testhost::AcquisitionOutcome outcome = session.RunAcquisition();
    KillTimer(nullptr, timer);
    return outcome.images.size() == 1;
  };
  // The first deliveries start what a load keeps until its unload (the row workers' thread
  // library among them).
  REQUIRE(deliver());
  root.KeepAlbumsHere();
  REQUIRE(deliver());
  const Counts before = CountsNow();
  constexpr int kDeliveries = 20;
  for (int i = 0; i < kDeliveries; ++i) {
    REQUIRE(deliver());
  }
  const Counts after = CountsNow();
  MESSAGE("kernel slots " << before.kernelSlots << " -> " << after.kernelSlots << ", GDI slots "
                          << before.gdiSlots << " -> " << after.gdiSlots);
  CHECK(after.threads <= before.threads);
  CHECK(after.kernelSlots <= before.kernelSlots + 1);        // the probe's own slot may move by one
  constexpr std::uintptr_t kRepaintGdiSlotsPerDelivery = 3;  // as for a load, above
  CHECK(after.gdiSlots <= before.gdiSlots + kRepaintGdiSlotsPerDelivery * kDeliveries);
  plugin.reset();
}
