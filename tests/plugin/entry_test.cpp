// The plug-in entry as a host sees it: results, the state block carried through the data
// handle, the re-entry guard and the prepare selector's share of memory.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include "core/win32_handles.h"
#include "host/plugin_state_block.h"
#include "testhost/driver.h"
#include "testhost/host_session.h"
#include "core/scratch_folder.h"

namespace {

using vq::AcquireSelector;
using vq::PluginStateBlock;
using vq::testhost::HostOptions;
using vq::testhost::HostSession;
using vq::testhost::PluginModule;

constexpr std::int16_t kUnknownSelector = 6;

PluginModule LoadPlugin() {
  // The start call writes its log: into a settings folder of this test's own.
  struct SettingsRoot {
    SettingsRoot() {
      wchar_t temp[MAX_PATH];
      GetTempPathW(MAX_PATH, temp);
      path = std::filesystem::path(temp) / (L"vq-entry-" + std::to_wstring(GetCurrentProcessId()));
      std::error_code ignored;
      std::filesystem::create_directories(path, ignored);
      SetEnvironmentVariableW(vq::testhost::kSettingsRootVariable, path.c_str());
    }
    ~SettingsRoot() { vq::test::RemoveTree(path); }
    std::filesystem::path path;
  };
  static const SettingsRoot root;
  std::string error;
  auto plugin = PluginModule::Load(vq::testhost::DefaultPluginPath(), &error);
  REQUIRE_MESSAGE(plugin, error);
  return std::move(*plugin);
}

// The block as the plug-in left it in a data handle.
std::optional<PluginStateBlock> BlockIn(std::intptr_t handle) {
  HGLOBAL block = reinterpret_cast<HGLOBAL>(handle);
  if (block == nullptr || GlobalSize(block) < sizeof(PluginStateBlock)) {
    return std::nullopt;
  }
  PluginStateBlock state{};
  std::memcpy(&state, vq::LockGlobal(block).Get().bytes, sizeof(state));
  return state;
}

// A data handle as a host would keep it, holding `state`, of `size` bytes.
std::intptr_t HandleHolding(const PluginStateBlock& state,
                            std::size_t size = sizeof(PluginStateBlock)) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  std::memcpy(vq::LockGlobal(block).Get().bytes, &state, std::min(size, sizeof(state)));
  return reinterpret_cast<std::intptr_t>(block);
}

// Frees a data handle as its host does.
void FreeHandle(std::intptr_t handle) { vq::UniqueGlobal freed(reinterpret_cast<HGLOBAL>(handle)); }

std::vector<std::uint8_t> BytesOf(std::intptr_t handle) {
  HGLOBAL block = reinterpret_cast<HGLOBAL>(handle);
  const vq::UniqueGlobalLock lock = vq::LockGlobal(block);
  const auto* bytes = static_cast<const std::uint8_t*>(lock.Get().bytes);
  std::vector<std::uint8_t> copy(bytes, bytes + GlobalSize(block));
  return copy;
}

}  // namespace

TEST_CASE("an unknown selector reports -30000 and still hands back a filled data handle") {
  PluginModule plugin = LoadPlugin();
  HostSession session(plugin.Entry(), HostOptions{});
  REQUIRE(session.DataHandle() == 0);

  CHECK(session.Call(kUnknownSelector) == vq::kResultBadSelector);

  const auto state = BlockIn(session.DataHandle());
  REQUIRE(state);
  CHECK(state->resultCode == vq::kResultBadSelector);
  CHECK(state->host == &session.Record());
  CHECK(state->moduleInstance == plugin.Handle());
}

TEST_CASE("the state block travels through the host's data handle") {
  PluginModule plugin = LoadPlugin();
  HostSession session(plugin.Entry(), HostOptions{});
  PluginStateBlock seeded{};

  // A field stored in the handle by an earlier call is read in and written back out.
  seeded.batchFrameCount = 7;
  session.DataHandle() = HandleHolding(seeded);
  const std::intptr_t first = session.DataHandle();
  session.Call(kUnknownSelector);
  CHECK(session.DataHandle() == first);
  CHECK(BlockIn(first)->batchFrameCount == 7);

  // Another handle brings its own state: the block is taken from the handle, not kept.
  seeded.batchFrameCount = 9;
  session.DataHandle() = HandleHolding(seeded);
  FreeHandle(first);
  session.Call(kUnknownSelector);
  CHECK(BlockIn(session.DataHandle())->batchFrameCount == 9);

  SUBCASE("a null handle works on the module's copy and is allocated at the end") {
    FreeHandle(std::exchange(session.DataHandle(), 0));
    session.Call(kUnknownSelector);
    REQUIRE(session.DataHandle() != 0);
    CHECK(BlockIn(session.DataHandle())->batchFrameCount == 9);
  }
  SUBCASE("a handle too small for the block is not read, and is grown to hold it") {
    seeded.batchFrameCount = 3;
    FreeHandle(std::exchange(session.DataHandle(), HandleHolding(seeded, 16)));
    session.Call(kUnknownSelector);
    const auto state = BlockIn(session.DataHandle());
    REQUIRE(state);
    CHECK(state->batchFrameCount == 9);
    CHECK(state->resultCode == vq::kResultBadSelector);
  }
}

TEST_CASE("prepare halves the host's memory with signed division") {
  PluginModule plugin = LoadPlugin();
  struct Row {
    std::int32_t given;
    std::int32_t halved;
  };
  for (const Row row : {Row{7, 3}, Row{-7, -3}, Row{1, 0}, Row{0x7FFFFFFF, 0x3FFFFFFF}}) {
    CAPTURE(row.given);
    HostOptions options;
    options.maxData = row.given;
    HostSession session(plugin.Entry(), options);
    CHECK(session.Call(AcquireSelector::Prepare) == vq::kResultSuccess);
    CHECK(session.Record().maxData == row.halved);
    CHECK(session.DataHandle() != 0);
  }
}

namespace {

// What the host's timer saw when it called back into the entry during the start call.
struct NestedCall {
  HostSession* session = nullptr;
  bool done = false;
  std::int16_t result = 0;
  std::intptr_t handleBefore = 0;
  std::intptr_t handleAfter = 0;
  std::vector<std::uint8_t> blockBefore;
  std::vector<std::uint8_t> blockAfter;
  std::vector<std::uint8_t> recordBefore;
  std::vector<std::uint8_t> recordAfter;
} nested;

std::vector<std::uint8_t> RecordBytes(const vq::AcquireRecord& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return {bytes, bytes + sizeof(record)};
}

// A message box or the main window: either runs a message loop inside the start call.
BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  const bool mainWindow =
      IsWindowVisible(window) && vq::testhost::Driver::ClassName(window) == "QZDialog";
  if (vq::testhost::IsMessageBox(window) || mainWindow) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Runs from the message loop of the plug-in's message box, while the start call is running.
void CALLBACK ReenterFromTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) {
    return;
  }
  KillTimer(nullptr, timer);
  HostSession& session = *nested.session;
  nested.handleBefore = session.DataHandle();
  nested.blockBefore = BytesOf(session.DataHandle());
  session.Record().maxData = 8;  // what a nested prepare would halve
  nested.recordBefore = RecordBytes(session.Record());
  nested.result = session.Call(AcquireSelector::Prepare);
  nested.handleAfter = session.DataHandle();
  nested.blockAfter = BytesOf(session.DataHandle());
  nested.recordAfter = RecordBytes(session.Record());
  nested.done = true;
  PostMessageW(box, WM_COMMAND,
               MAKEWPARAM(vq::testhost::IsMessageBox(box) ? IDOK : IDCANCEL, BN_CLICKED), 0);
}

}  // namespace

TEST_CASE("a call made while another runs returns 1 and changes nothing") {
  PluginModule plugin = LoadPlugin();
  HostSession session(plugin.Entry(), HostOptions{});
  REQUIRE(session.Call(kUnknownSelector) == vq::kResultBadSelector);  // gives the handle
  nested = NestedCall{};
  nested.session = &session;

  const UINT_PTR timer = SetTimer(nullptr, 0, 20, ReenterFromTimer);
  REQUIRE(timer != 0);
  // The start call runs the main window's message loop, which dispatches the host's timer.
  const std::int16_t startResult = session.Call(AcquireSelector::Start);
  KillTimer(nullptr, timer);

  REQUIRE(nested.done);
  CHECK(nested.result == vq::kResultCancelled);
  CHECK(nested.handleAfter == nested.handleBefore);
  CHECK(nested.blockAfter == nested.blockBefore);
  CHECK(nested.recordAfter == nested.recordBefore);
  CHECK(startResult == vq::kResultCancelled);
  // The guard is clear again once the outer call has returned.
  CHECK(session.Call(kUnknownSelector) == vq::kResultBadSelector);
}
