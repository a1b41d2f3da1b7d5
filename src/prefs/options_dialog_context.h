#pragma once
// What the options dialog and its pages are given: the live options, the stores, what the
// image source offers and the calls back into the application.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/string_list.h"
#include "prefs/application_defaults.h"
#include "prefs/lamp_control_dialog.h"

namespace vq {

// What the image source and the host offer; rows for anything else are removed.
struct OptionsDeviceOffers {
  int largestPrescanFactor = 1;  // above 1 with a high-resolution prescan
  bool hdrOutput = false;
  bool documentFeeder = false;
  bool feederFraming = false;
  bool reflectiveMedia = false;
  bool transparentMedia = false;
  bool halftoning = false;
  bool apertures = false;
  bool lampControl = false;
  bool whiteFilter = true;
  bool scanFeatures = false;             // re-initialising, draft modes, focus and lamp options
  bool inputMatching = false;            // the input may be matched through a device profile
  bool ownNegativeHandling = false;      // the device converts negatives itself
  double lightBase = 0, shadowBase = 0;  // the automatic pipettes' middle values
  LampRange lamps;                       // with lampControl
};

// Colour matching as the colour-management service offers it. Without it the profile rows go
// and the matching entries are grey. The lists belong to the shell and outlive the dialog.
struct OptionsColourMatching {
  bool available = false;
  const NamePairList* inputProfiles = nullptr;    // scanner RGB profiles
  const NamePairList* monitorProfiles = nullptr;  // monitor RGB profiles, for the internal space
  const NamePairList* greyProfiles = nullptr;
  const NamePairList* outputProfiles = nullptr;  // printer profiles
  // The name of the profile embedded in the current image; empty for none.
  std::function<std::string()> embeddedProfileName;
  // The name of the profile that output made with these options would embed; empty for none.
  std::function<std::string(const OptionsRecord&)> profileToEmbed;
  // How the current image's input profile was chosen: 0 none, 1 embedded, 2 a profile file,
  // and the name of that profile (empty for none).
  std::function<int()> imageAssignment;
  std::function<std::string()> imageProfileName;
  std::function<bool(const OptionsRecord&)> canAssignImageProfile;
  // Whether output made with these options is RGB (the printer profile's colour space).
  std::function<bool(const OptionsRecord&)> outputIsRgb;
  // Lets the user choose the current image's profile where its situation needs a choice; the
  // answer is remembered in the live options.
  std::function<void(HWND owner, OptionsRecord& live)> assignImageProfile;
  // On OK after the colour settings changed: the current image takes them.
  std::function<void(HWND owner, OptionsRecord& live)> applyToImage;
  // The Table CMYK combo: fills it with the output tables and CMYK profiles, names the entry
  // at a position (from 1) as the option stores it, selects the entry of a stored name, and
  // loads the tables of a stored name (false when they cannot be loaded). Without them the
  // combo lists only "<None>".
  std::function<void(HWND page, int item)> fillOutputTables;
  std::function<std::string(int position)> outputTableName;
  std::function<void(HWND page, int item, const std::string& stored)> selectOutputTable;
  std::function<bool(const std::string& stored)> loadOutputTables;
};

// The "Calibration Profile" combo: fills it with the calibration files (clearing a stored name
// that names none of them) and makes a chosen name the calibration in use (false when its
// file cannot be read). Without them the combo stays empty.
struct OptionsCalibrationFiles {
  std::function<void(HWND page, int item, char* stored, std::size_t capacity)> fill;
  std::function<bool(const std::string& name)> load;
};

// The settings beside the options that the pages change too (the current frame's gammas
// and quality factor, the default frame's prescan fields): the copies of the frame at
// opening and at the last Apply, as the session keeps them of the options.
struct OptionsSettingsSnapshots {
  std::function<bool(bool sinceApply)> differ;
  std::function<void()> restoreOpen;  // Cancel and Reset
  std::function<void()> renewApply;   // Apply and Reset
};

enum class OptionsPageMovie : int { General = 0, Auto = 1, Cms = 2 };

struct OptionsDialogContext {
  ApplicationOptions* state = nullptr;  // the live options
  const OptionsEnvironment* env =
      nullptr;  // stores and folders; the factory reset reloads through it
  OptionsDeviceOffers device;
  bool transparencyMode = false;
  bool cameraMode = false;
  bool ownHostApplication = false;  // one of the family's own application shells
  bool editingJob = false;
  std::int32_t deviceKind = 0;  // stored with presets
  std::int32_t frameProfileSource = 0;
  OptionsColourMatching colour;
  OptionsCalibrationFiles calibration;
  bool hostDisplayPixels = false;  // the host draws pixels for us: monitor mode "Automatic"
  OptionsSettingsSnapshots settings;
  // Called after each change of a page with the item that made it; the live options hold
  // the change already, and the rest of the system follows it at once (may be empty).
  std::function<void(int item)> onOptionEdited;
  // The help bitmap of the pages and its click: the help menu of the page's instruction
  // movie at the cursor (General, Auto and CMS pages); without it the bitmap stays empty.
  HBITMAP helpBitmap = nullptr;
  std::function<void(HWND page, OptionsPageMovie movie)> showHelpMovie;
  // Shows the welcome screen again; without it the button is disabled.
  std::function<void()> showWelcome;
  // Called when the options changed in a way that the preview must follow (may be empty).
  std::function<void()> onOptionsApplied;
  // Called when the user agreed to a new prescan.
  std::function<void()> onPrescanRequested;
  // Called on OK when the albums folder changed, so that the light table reloads its albums.
  std::function<void()> onAlbumFolderChanged;
};

}  // namespace vq
