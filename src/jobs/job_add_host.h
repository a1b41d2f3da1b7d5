#pragma once
// What adding entries to a job needs of the shell: the settings a new entry may start from,
// the main window's frames and whether it may give them now, and the windows to hold still
// around the batch options. Installed by the shell at start; unset members count as absent.
#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "ui/frame_settings.h"

namespace vq {

// What the source device offers new entries and the copy of parameters; the dialogs hide
// the rows of the rest.
struct JobDeviceOffers {
  bool keepResolution = true;
  bool keepResolutionByDefault = false;
  bool findFrames = true;
  bool negative = true;
  bool automaticExposure = true;
  bool focus = true;
  bool dustRemoval = true;
  bool multipleScans = true;
};

struct JobAddHost {
  std::function<ResourceFile()> preferencesStore;  // where the named settings sets are
  std::function<FrameSettings()> defaultSettings;
  // Loads the named set into the record; false leaves it as it was.
  std::function<bool(std::int32_t id, FrameSettings& settings)> loadNamedSetting;
  std::function<std::vector<std::string>()> imageTypeNames;  // in list order
  std::function<bool()> negative;                            // the current negative flag
  // The main window's frames, the current one first; empty while it cannot give them (no
  // picture, a zoomed preview, the light table in front).
  std::function<std::vector<FrameSettings>()> currentFrames;
  // The main window's current frame as its tools left it (the frame the tools edit).
  [[nodiscard]] JobDeviceOffers Offers() const {
    return deviceOffers ? deviceOffers() : JobDeviceOffers{};
  }
  [[nodiscard]] FrameSettings CurrentFrame(const FrameSettings& otherwise) const {
    if (!currentFrames) return otherwise;
    const std::vector<FrameSettings> frames = currentFrames();
    return frames.empty() ? otherwise : frames.front();
  }
  // Gives the main window these frames again, the first one current.
  std::function<void(const std::vector<FrameSettings>& frames)> restoreFrames;
  std::function<void(bool enable)> enableOwnWindows;
  std::function<std::vector<std::string>(IDataObject* data)> droppedPaths;
  // Whether dropped files name a folder or an image file that can be read.
  std::function<bool(IDataObject* data)> droppedFilesPass;
  // One frame's settings dragged as "QZ_ScanParameters", checked and brought into range;
  // none when the data carries no whole record.
  std::function<std::optional<FrameSettings>(IDataObject* data)> droppedSettings;
  std::function<JobDeviceOffers()> deviceOffers;
  // The light-table window while it exists (it owns the questions of its own drops).
  std::function<HWND()> lightTableWindow;
};

void SetJobAddHost(JobAddHost host);
[[nodiscard]] const JobAddHost& JobAddHostOf();

}  // namespace vq
