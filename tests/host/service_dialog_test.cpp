/*
 * Exercises the service dialog: what summons it, how it lists, copies and deletes preference
 * files, which keys close it, and what its support copy leaves behind. The first two tests work
 * through the shared PluginState and a replaced key source, and clear the host pointer, key source
 * and device count before they end. The last two run the real dialog: RunServiceDialog blocks, so
 * a DialogDriver set up beforehand acts on the window through its callback, and the results are
 * checked once the dialog has closed.
 */
#include "host/service_dialog.h"

#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/key_state.h"
#include "core/log_file.h"
#include "core/settings_root.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/settings_stores.h"
#include "pipeline/store_names.h"
#include "ui/dialog_driver.h"

using namespace vq;

namespace {

// Keys held down for IsKeyDown, by virtual-key code.
std::uint8_t heldKeys[256] = {};
std::int16_t HeldKeyState(int key) {
  // Only the high bit counts as "down", as with GetKeyState; the mask keeps the index inside the
  // 256 entries.
  return heldKeys[key & 0xFF] ? static_cast<std::int16_t>(0x8000) : 0;
}
const KeyStateSource kHeldKeys{HeldKeyState, nullptr};

// Replaces the whole set instead of adding to it, so Hold({}) releases everything. Codes index the
// table unmasked and must lie in 0 to 255.
void Hold(std::initializer_list<int> keys) {
  std::memset(heldKeys, 0, sizeof heldKeys);
  for (int key : keys) heldKeys[key] = 1;
}

// VkKeyScanA puts the shift state in the high byte; only the key code in the low byte is wanted.
int KeyOf(char c) { return VkKeyScanA(c) & 0xFF; }

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// File names are appended directly to the result, so it has to end in a separator.
std::string PrefsFolder() {
  std::string folder;
  REQUIRE(GetPrefsFolder(folder, FolderBase::ApplicationData));
  return folder;
}

}  // namespace

TEST_CASE("the dialog is asked for by Shift+Q+Z or by the family's host") {
  SetKeyStateSource(&kHeldKeys);
  AcquireRecord record{};
  PluginState().host = &record;
  Hold({VK_SHIFT, KeyOf('q')});
  CHECK_FALSE(IsServiceDialogRequested());
  Hold({VK_SHIFT, KeyOf('q'), KeyOf('z')});
  CHECK(IsServiceDialogRequested());
  Hold({});
  // No key is held now, so the record alone must bring the request. The letters make 0x56495255;
  // the same letters in reverse order, 0x55524956, must be refused.
  record.serviceRequest = 'V' << 24 | 'I' << 16 | 'R' << 8 | 'U';
  CHECK(IsServiceDialogRequested());
  record.serviceRequest = 'U' << 24 | 'R' << 16 | 'I' << 8 | 'V';
  CHECK_FALSE(IsServiceDialogRequested());
  // The record is a local: the shared pointer must not outlive it.
  PluginState().host = nullptr;
  SetKeyStateSource(nullptr);
}

TEST_CASE("the preference files are deleted or copied, the device's only with a device") {
  test::SettingsRoot root;
  PluginState().deviceCount = 0;
  const std::string prefs = PrefsFolder();
  const std::string store = prefs + AppPreferenceFileName();
  const std::string document = prefs + "QZApp (TiffQuibo)_DFLT.xpf";
  PreferenceFileSet set = ListPreferenceFiles();
  // Stops the test here if the list is short, since entries 0 and 1 are read next.
  REQUIRE(set.applicationFiles.size() >= 2);
  CHECK(set.applicationFiles[0] == store);
  CHECK(set.applicationFiles[1] == document);
  CHECK(set.deviceFiles.empty());

  PluginState().deviceCount = 1;
  PluginState().deviceEntries[0] = ImageFileDeviceEntry("Open image...");
  set = ListPreferenceFiles();
  REQUIRE(set.deviceFiles.size() >= 2);
  const std::string deviceStore = set.deviceFiles[0];
  CHECK(deviceStore == prefs + DeviceStoreFileName(PluginState().deviceEntries[0]));

  OpenPreferencesStore();  // open while the files are handled: closed and opened again
  REQUIRE(!PluginState().preferencesStore.IsNull());
  REQUIRE(test::WriteText(document, "<Preferences/>"));
  REQUIRE(test::WriteText(deviceStore, "device"));

  const std::string target = root.Folder() + "support\\";
  REQUIRE(CreateDirectoryA(target.c_str(), nullptr));
  for (int round = 0; round < 2; ++round) {  // a second copy replaces the first
    ProcessPreferenceFiles(true, target);
    CHECK(Exists(target + AppPreferenceFileName()));
    CHECK(test::ReadText(target + "QZApp (TiffQuibo)_DFLT.xpf") == "<Preferences/>");
    CHECK(test::ReadText(target + DeviceStoreFileName(PluginState().deviceEntries[0])) == "device");
  }
  CHECK(!PluginState().preferencesStore.IsNull());

  // With false the listed files are deleted and no target folder is needed.
  ProcessPreferenceFiles(false, {});
  CHECK_FALSE(Exists(document));
  CHECK_FALSE(Exists(deviceStore));
  // The store was reopened after its file went: a new, empty one.
  CHECK(!PluginState().preferencesStore.IsNull());
  CHECK(Exists(store));
  ClosePreferencesStore();
  PluginState().deviceCount = 0;
}

TEST_CASE("only Escape and the buttons close the dialog") {
  int ticks = 0;
  bool stillOpenAfterKeys = false;
  test::DialogDriver driver(
      [&](HWND dialog) {
        ++ticks;
        // Keys are posted on the first tick and judged on the third, which leaves the dialog's
        // message loop time to handle them.
        if (ticks == 1) {
          test::SaveWindowShot(dialog, "service_dialog");
          PostMessageA(dialog, WM_KEYDOWN, 'A', 0);
          PostMessageA(dialog, WM_KEYDOWN, VK_SPACE, 0);
        } else if (ticks == 3) {
          stillOpenAfterKeys = IsWindowVisible(dialog) != FALSE;
          PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
        }
        return false;  // Escape must end it; the driver would only give up after ten minutes
      },
      IDCANCEL, 600000);
  RunServiceDialog(nullptr);
  CHECK(stillOpenAfterKeys);
  // Had A or Space closed the dialog, the ticks would have stopped early and the flag stayed
  // false.
  CHECK(ticks >= 3);
}

TEST_CASE("the support copy puts a fresh log into the support folder on the desktop") {
  test::SettingsRoot root;
  std::string desktop;
  REQUIRE(GetDesktopFolderPath(desktop));
  // A log left by an earlier run is removed first, so the check at the end can only pass on a new
  // one.
  const std::string supportLog = desktop + "QZ_Support_Files\\" + kLogFileName;
  (void)DeleteFileA(supportLog.c_str());
  std::string told;
  int ticks = 0;
  test::DialogDriver driver(
      [&](HWND dialog) {
        ++ticks;
        // The callback sees both the service dialog and the message box; only the former has the
        // copy button.
        if (GetDlgItem(dialog, IDC_SERVICE_COPY) != nullptr) {
          if (told.empty()) {
            // Posted once, on the first tick, so the callback returns instead of waiting inside
            // the command while the message box is up.
            if (ticks == 1) PostMessageA(dialog, WM_COMMAND, IDC_SERVICE_COPY, 0);
            return false;
          }
          return true;
        }
        // The message box that tells the user where the files went.
        char text[200] = {};
        GetDlgItemTextA(dialog, 0xFFFF, text, sizeof text);
        // Also serves as the flag that the box was seen: the next tick on the service dialog then
        // returns true to finish.
        told = text;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return false;
      },
      IDCANCEL, 20000);
  RunServiceDialog(nullptr);
  CHECK(told == "Support files copied to desktop");
  CHECK(Exists(supportLog));
  // The log path in use has moved to the support folder and stays there after the dialog closes.
  CHECK(LogFilePath() == supportLog);
  (void)DeleteFileA(supportLog.c_str());
}
