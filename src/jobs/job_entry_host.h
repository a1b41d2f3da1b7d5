#pragma once
// What running a job entry needs of the shell: the application's state, the current source,
// the writing of the current frame and the colour set-up. Installed by the shell at start;
// unset members count as absent, and an entry that needs an absent one fails.
#include <cstdint>
#include <functional>
#include <string>

#include "core/status.h"
#include "formats/image_file_writing.h"
#include "jobs/job_entry.h"

namespace vq {

struct JobEntryHost {
  // The state as it is now; its frame and options are the ones the writing uses.
  std::function<JobCurrentState()> currentState;
  std::function<std::string()> currentSourcePath;  // empty without a source
  // Makes the image file the current source; false, the previous one kept, on failure.
  std::function<bool(const std::string& path)> openSourceImage;
  std::function<bool()> sourceIsCameraRaw;
  // Rebuilds what depends on the options' colour choices that changed.
  std::function<void(const JobItem::ColourChanges& changed)> rebuildColour;
  std::function<void(std::uint8_t mode)> applyTdemMode;
  std::function<void(const RawDevelopSettings& settings, std::uint8_t flag)> applyDevelop;
  // Frame detection and adjustment on the current picture; Ok when it ran and succeeded.
  std::function<Status(const JobItem& entry)> runAutomatic;
  // Writes the current frame to the output location; Ok when the picture was written.
  std::function<Status(WriterType type, std::int32_t number, std::int32_t count, bool* cancelled)>
      writeImage;
  std::function<bool()> pageSaverAvailable;
  // Replaces the frames by one frame holding the settings, as the current one.
  std::function<void(const FrameSettings& settings)> makeCurrentFrame;
  // The material (transparency or reflective print) and the holder position the caches and
  // profiles follow.
  std::function<void(bool transparency, bool multiPosition, std::int16_t position)> setMaterial;
  // Whether the material is a transparency now; unset: reflective.
  std::function<bool()> transparency;
};

void SetJobEntryHost(JobEntryHost host);
[[nodiscard]] const JobEntryHost& JobEntryHostOf();

}  // namespace vq
