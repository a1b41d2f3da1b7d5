// The start pass as a host sees it: the settings stores it creates, opens and closes, the
// image source it remembers, and the frame count that carries a multi-frame run from one
// acquisition to the next.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "core/file_handle.h"
#include "core/four_cc.h"
#include "core/resource_file.h"
#include "host/plugin_state_block.h"
#include "testhost/driver.h"
#include "ui/message_ids.h"
#include "testhost/host_session.h"

namespace {

using vq::AcquireSelector;
using vq::testhost::Driver;
using vq::testhost::HostSession;
namespace fs = std::filesystem;

constexpr const char* kPreferencesStoreName = "QZApp (TiffQuibo).prf";
// The first start opens the sample picture, so its store is the device store.
constexpr const char* kDeviceStoreName = "QZ (Quibo QZ_CalImage.jpg).prf";
constexpr const char* kPreferencesInUse = "Error ! Preference file is already used";
constexpr const char* kProcessingFailed = "An error occurred at the start of the image processing.";

// The start failure, followed by its reason when one is known.
bool IsProcessingFailure(const std::optional<std::string>& text) {
  return text && text->rfind(kProcessingFailed, 0) == 0;
}

const vq::FourCC kFrameCount = vq::MakeFourCC("FCNT");
const vq::FourCC kFrame = vq::MakeFourCC("EFrA");  // frames of the reflective mode
const vq::FourCC kLastSource = vq::MakeFourCC("SCAN");
constexpr std::int32_t kFirstFrame = 16000;
constexpr int kFrameBytes = 5536;

fs::path PrefsFolder(const Driver& driver) {
  return driver.SettingsRoot() / "User" / "Morvellan Imaging" / "Vornaquill" / "Prefs";
}

// Leaves the main window with Cancel once it is up.
void CancelMainWindow(Driver& driver) {
  HWND window = driver.WaitForWindow(
      [](HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); });
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  REQUIRE(driver.Command(window, IDCANCEL));
}

// Whether nobody holds the file: it opens without sharing.
bool OpensExclusively(const fs::path& file) {
  const vq::KernelHandle handle(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(handle);
}

bool StoresClosed(const Driver& driver) {
  return OpensExclusively(PrefsFolder(driver) / kPreferencesStoreName) &&
         OpensExclusively(PrefsFolder(driver) / kDeviceStoreName);
}

// A store of the test's own, open while the object lives.
class Store {
 public:
  explicit Store(const fs::path& path) {
    fs::create_directories(path.parent_path());
    file_ = vq::UniqueFileHandle(vq::OpenOrCreateFile(path.string().c_str()));
    REQUIRE(file_);
  }
  [[nodiscard]] vq::ResourceFile Get() const { return {file_.Get(), vq::StoreKind::Own}; }

 private:
  vq::UniqueFileHandle file_;
};

// The device store of a run with `frames` frames, each marked with its number, and the
// frame count naming `nextFrame` when it is set.
constexpr std::size_t kFrameMarkerByte = 4;  // just after the version

void SeedDeviceStore(const Driver& driver, int frames, std::optional<std::int16_t> nextFrame) {
  const Store store(PrefsFolder(driver) / kDeviceStoreName);
  for (int i = 0; i < frames; ++i) {
    // Records of the current version, which the start's upgrade of stored records leaves
    // alone, marked with their number.
    std::vector<std::uint8_t> frame(kFrameBytes, 0);
    frame[0] = static_cast<std::uint8_t>(vq::kFrameSettingsVersion);
    frame[kFrameMarkerByte] = static_cast<std::uint8_t>(i + 1);
    REQUIRE(
        vq::AddRecord(store.Get(), kFrame, kFirstFrame + i, frame.data(), kFrameBytes, "Frame"));
  }
  if (nextFrame) {
    REQUIRE(vq::AddRecord(store.Get(), kFrameCount, kFirstFrame, &*nextFrame, 2, "FrameCount"));
  }
}

// The frame count left in the device store, or none.
std::optional<std::int16_t> StoredFrameCount(const Driver& driver) {
  const Store store(PrefsFolder(driver) / kDeviceStoreName);
  std::int16_t value = 0;
  if (vq::CountRecords(store.Get(), kFrameCount) != 1 ||
      !vq::ReadIndRecord(store.Get(), kFrameCount, 1, &value, sizeof value)) {
    return std::nullopt;
  }
  return value;
}

std::string CountedText(const std::uint8_t (&field)[vq::kDeviceNameFieldBytes]) {
  return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

std::optional<vq::PluginStateBlock> BlockIn(std::intptr_t handle) {
  HGLOBAL block = reinterpret_cast<HGLOBAL>(handle);
  if (block == nullptr || GlobalSize(block) < sizeof(vq::PluginStateBlock)) {
    return std::nullopt;
  }
  vq::PluginStateBlock state{};
  std::memcpy(&state, vq::LockGlobal(block).Get().bytes, sizeof state);
  return state;
}

// What one call left behind, seen from the host thread right after it.
struct CallSeen {
  std::int16_t result = 0;
  std::uint8_t acquireAgain = 0;
  bool storesClosed = false;
  std::optional<std::int16_t> frameCount;
  std::optional<vq::PluginStateBlock> state;
};

CallSeen CallAndLook(HostSession& session, const Driver& driver, AcquireSelector selector) {
  CallSeen seen;
  seen.result = session.Call(selector);
  seen.acquireAgain = session.Record().acquireAgain;
  seen.storesClosed = StoresClosed(driver);
  seen.frameCount = StoredFrameCount(driver);
  seen.state = BlockIn(session.DataHandle());
  return seen;
}

}  // namespace

TEST_CASE("the first start creates both stores, remembers the image source and closes them") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  CancelMainWindow(driver);
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  CHECK(driver.Outcome().failedResult == vq::kResultCancelled);

  REQUIRE(fs::exists(PrefsFolder(driver) / kPreferencesStoreName));
  REQUIRE(fs::exists(PrefsFolder(driver) / kDeviceStoreName));
  CHECK(StoresClosed(driver));

  const Store preferences(PrefsFolder(driver) / kPreferencesStoreName);
  vq::DeviceEntry entry{};
  std::uint32_t size = 0;
  REQUIRE(vq::GetRecordSize(preferences.Get(), kLastSource, 128, &size));
  CHECK(size == sizeof entry);
  REQUIRE(vq::ReadRecord(preferences.Get(), kLastSource, 128, &entry, sizeof entry));
  CHECK(entry.deviceType == 0);
  CHECK(entry.deviceIndex == 1);
  CHECK(entry.kind == 3);
  CHECK(CountedText(entry.makerName) == "Quibo  ");
  CHECK(CountedText(entry.modelName) == "QZ_CalImage.jpg");
}

TEST_CASE("a device store that another handle holds is reported and the start goes on") {
  Driver driver;
  const fs::path device = PrefsFolder(driver) / kDeviceStoreName;
  fs::create_directories(device.parent_path());
  vq::KernelHandle held(CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  REQUIRE(held);

  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  CHECK(driver.WaitForMessageBox() == kPreferencesInUse);
  CancelMainWindow(driver);
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  held.Reset();

  CHECK(driver.Outcome().failedResult == vq::kResultCancelled);
  CHECK(StoresClosed(driver));
}

TEST_CASE("settings that cannot be saved are reported once, when the run ends") {
  Driver driver;
  // A folder where the save writes the albums' path file: that file cannot be written.
  fs::create_directories(PrefsFolder(driver) / "VornaquillPath.txt");

  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  CancelMainWindow(driver);
  const std::optional<std::string> told = driver.WaitForMessageBox();
  REQUIRE_MESSAGE(told, driver.Failure());
  CHECK(told->rfind("The settings could not be saved", 0) == 0);
  // Any second message box fails the wait.
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  CHECK(driver.Outcome().failedResult == vq::kResultCancelled);
}

TEST_CASE("the start takes the stored original type only where the source offers it") {
  // An image file has neither a transparency unit nor film holders: a transparency or holder
  // choice left in its store is forgotten, and the frames are the reflective ones.
  Driver driver;
  {
    const Store device(PrefsFolder(driver) / kDeviceStoreName);
    REQUIRE(vq::AddRecord(device.Get(), vq::MakeFourCC("LGHT"), kFirstFrame, nullptr, 0, "Trans"));
    const std::int16_t holder = 2;
    REQUIRE(vq::AddRecord(device.Get(), vq::MakeFourCC("OPTI"), kFirstFrame, &holder, sizeof holder,
                          "Use_Option"));
  }
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  CancelMainWindow(driver);
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  const Store device(PrefsFolder(driver) / kDeviceStoreName);
  CHECK(vq::CountRecords(device.Get(), vq::MakeFourCC("LGHT")) == 0);
  CHECK(vq::CountRecords(device.Get(), vq::MakeFourCC("OPTI")) == 0);
  CHECK(vq::CountRecords(device.Get(), kFrame) == 1);
}

TEST_CASE("a start without prepare continues a multi-frame run from its frame count") {
  struct Case {
    std::int16_t nextFrame;
    std::int16_t frameNumber;
    std::optional<std::int16_t> frameCountAfter;
  };
  const Case cases[] = {
      {16001, 2, 16002},
      {16002, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    CAPTURE(c.nextFrame);
    Driver driver;
    SeedDeviceStore(driver, 3, c.nextFrame);
    CallSeen start;
    REQUIRE_MESSAGE(driver.Start([&](HostSession& session) {
      start = CallAndLook(session, driver, AcquireSelector::Start);
    }),
                    driver.Failure());
    // The frame's processing cannot be set up in this version: the user is told, and the
    // batch bookkeeping has already been done.
    CHECK(IsProcessingFailure(driver.WaitForMessageBox()));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

    CHECK(start.result == vq::kResultCancelled);
    CHECK(start.storesClosed);
    CHECK(start.frameCount == c.frameCountAfter);
    REQUIRE(start.state);
    CHECK(start.state->batchFrameNumber == c.frameNumber);
    CHECK(start.state->batchFrameCount == 3);
    // The frame delivered is the stored record of that number.
    CHECK(reinterpret_cast<const std::uint8_t*>(
              &start.state->settings.currentSettings)[kFrameMarkerByte] == c.frameNumber);
  }
}

TEST_CASE("a frame count naming a missing frame ends the run without delivering stale settings") {
  Driver driver;
  SeedDeviceStore(driver, 3, std::int16_t{16005});
  CallSeen start;
  REQUIRE_MESSAGE(driver.Start([&](HostSession& session) {
    start = CallAndLook(session, driver, AcquireSelector::Start);
  }),
                  driver.Failure());
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  CHECK(start.result == vq::kResultCancelled);
  CHECK(start.acquireAgain == 0);
  CHECK_FALSE(start.frameCount);
  CHECK(start.storesClosed);
  REQUIRE(start.state);
  CHECK(start.state->batchFrameNumber == 0);
}

TEST_CASE("prepare ends a leftover run; finish keeps the frame count and finalize removes it") {
  SUBCASE("prepare then start opens the window instead of continuing") {
    Driver driver;
    SeedDeviceStore(driver, 3, std::int16_t{16001});
    CallSeen prepare;
    CallSeen start;
    REQUIRE_MESSAGE(driver.Start([&](HostSession& session) {
      prepare = CallAndLook(session, driver, AcquireSelector::Prepare);
      start = CallAndLook(session, driver, AcquireSelector::Start);
    }),
                    driver.Failure());
    CancelMainWindow(driver);
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
    CHECK(prepare.frameCount == 16001);
    CHECK(start.result == vq::kResultCancelled);
    CHECK_FALSE(start.frameCount);
    CHECK(start.storesClosed);
  }

  SUBCASE("start, finish and finalize") {
    Driver driver;
    SeedDeviceStore(driver, 3, std::int16_t{16001});
    CallSeen finish;
    CallSeen finalize;
    REQUIRE_MESSAGE(driver.Start([&](HostSession& session) {
      session.Call(AcquireSelector::Start);
      finish = CallAndLook(session, driver, AcquireSelector::Finish);
      finalize = CallAndLook(session, driver, AcquireSelector::Finalize);
    }),
                    driver.Failure());
    CHECK(IsProcessingFailure(driver.WaitForMessageBox()));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

    // Finish leaves the run's next frame for the host's next start and asks for it again
    // (the user's "reopen" option is on by default).
    CHECK(finish.result == vq::kResultSuccess);
    CHECK(finish.frameCount == 16002);
    CHECK(finish.acquireAgain == 1);
    CHECK(finish.storesClosed);
    // Finalize with acquireAgain set ends the run.
    CHECK(finalize.result == vq::kResultSuccess);
    CHECK_FALSE(finalize.frameCount);
    CHECK(finalize.storesClosed);
  }

  SUBCASE("finalize with acquireAgain clear keeps the frame count") {
    Driver driver;
    SeedDeviceStore(driver, 3, std::int16_t{16001});
    CallSeen finalize;
    REQUIRE_MESSAGE(driver.Start([&](HostSession& session) {
      session.Call(AcquireSelector::Start);
      session.Record().acquireAgain = 0;
      finalize = CallAndLook(session, driver, AcquireSelector::Finalize);
    }),
                    driver.Failure());
    CHECK(IsProcessingFailure(driver.WaitForMessageBox()));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
    CHECK(finalize.frameCount == 16002);
    CHECK(finalize.storesClosed);
  }
}

TEST_CASE("stores that earlier versions kept beside the module move to the preferences folder") {
  // A copy of the module in a folder of the test's own, with the older places filled: the
  // preferences in the "Prefs" folder beside it, the device store in its product folder.
  const fs::path module =
      fs::temp_directory_path() / ("vq-relocation-" + std::to_string(GetCurrentProcessId()));
  const fs::path product = module / "Vornaquill";
  fs::create_directories(product / "Iptc");
  fs::copy_file(vq::testhost::DefaultPluginPath(), module / "Vornaquill.8ba",
                fs::copy_options::overwrite_existing);
  const vq::FourCC marker = vq::MakeFourCC("Mark");
  {
    const Store preferences(product / "Prefs" / kPreferencesStoreName);
    REQUIRE(vq::AddRecord(preferences.Get(), marker, 1, "P", 1, "older preferences"));
    const Store device(product / kDeviceStoreName);
    REQUIRE(vq::AddRecord(device.Get(), marker, 2, "D", 1, "older device store"));
  }
  {
    std::FILE* caption = _wfopen((product / "Iptc" / "caption.txt").c_str(), L"wb");
    REQUIRE(caption != nullptr);
    std::fclose(caption);
  }

  {
    vq::testhost::DriverOptions options;
    options.plugin = module / "Vornaquill.8ba";
    Driver driver(options);
    REQUIRE_MESSAGE(driver.Start(), driver.Failure());
    // The user is told once that the preferences move.
    HWND notice = driver.WaitForWindow([](HWND w) {
      return IsWindowVisible(w) && Driver::ChildWithText(w, "Old preferences detected.") != nullptr;
    });
    REQUIRE_MESSAGE(notice != nullptr, driver.Failure());
    REQUIRE(driver.Command(notice, IDC_MESSAGE_RIGHT));
    CancelMainWindow(driver);
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

    const Store preferences(PrefsFolder(driver) / kPreferencesStoreName);
    CHECK(vq::ReadRecord(preferences.Get(), marker, 1, nullptr, 1));
    const Store device(PrefsFolder(driver) / kDeviceStoreName);
    CHECK(vq::ReadRecord(device.Get(), marker, 2, nullptr, 1));
    CHECK(fs::exists(PrefsFolder(driver).parent_path() / "Iptc" / "caption.txt"));
  }
  CHECK_FALSE(fs::exists(product / "Prefs" / kPreferencesStoreName));
  CHECK_FALSE(fs::exists(product / kDeviceStoreName));
  std::error_code ignored;
  fs::remove_all(module, ignored);
}
