#pragma once
// What the dust dialog needs of the run above it beyond the frame that its dialog frame gives
// it (ui/tool_dialog_frame.h). Installed by the shell while the main window runs; unset
// members count as absent.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "dust/descratch_curves.h"
#include "dust/infrared_registration.h"
#include "prefs/options_record.h"
#include "ui/frame_settings.h"

namespace vq {

// What the infrared method reads of the frame and its source.
struct DustInfraredInputs {
  std::shared_ptr<const DescratchCurveTables> curves;  // null: none could be had
  InfraredSearchWindow window;                         // where the offset is searched
  OffsetOrientation orientation;                       // the preview's, against the source's
};

struct DustDialogHost {
  std::function<OptionsRecord*()> options;  // the run's; null without a run
  // Whether the source carries an infrared plane, so the infrared method can work.
  std::function<bool()> infraredData;
  std::function<DustInfraredInputs(const FrameSettings& frame)> infraredInputs;
  // Marks the dialog open for the main preview while it runs.
  std::function<void(bool open)> dialogOpen;
  // The help menu at the cursor with the manual (false) or the introductory movie (true).
  std::function<void(bool movie)> helpMenu;
  // The main window's preview control, where the detail is shown.
  std::function<HWND()> mainPreview;
  // While the dialog runs, the main preview is painted by `painter` (null: by itself again).
  std::function<void(std::function<bool(HDC dc, const RECT& client)> painter)> paintMainPreview;
  // The path of the preview scan's cache file (the infrared one with true).
  std::function<std::optional<std::filesystem::path>(bool infrared)> cachePath;
  // The preview scan: writes the cache files of the frame; false when they could not be made.
  std::function<bool(const FrameSettings& frame)> buildPreviewFiles;
};

void SetDustDialogHost(DustDialogHost host);
[[nodiscard]] const DustDialogHost& DustDialogHostOf();

}  // namespace vq
