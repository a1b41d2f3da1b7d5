#pragma once
// What the options dialog and its pages are given: the live options, the stores, what the
// image source offers and the calls back into the application.
#include <cstdint>
#include <functional>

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
  double lightBase = 0, shadowBase = 0;  // the automatic pipettes' middle values
  LampRange lamps;                       // with lampControl
};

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
  // Called when the options changed in a way that the preview must follow (may be empty).
  std::function<void()> onOptionsApplied;
  // Called when the user agreed to a new prescan.
  std::function<void()> onPrescanRequested;
  // Called on OK when the albums folder changed, so that the light table reloads its albums.
  std::function<void()> onAlbumFolderChanged;
};

}  // namespace vq
