#pragma once
// Opens the options dialog on the run's live options and carries what it changes to the
// rest of the run: the colour engines, the preview and the windows that show options.
#include <windows.h>

#include <cstdint>
#include <functional>

namespace vq {

struct OptionsDialogFollowUps {
  // The options changed in a way the preview and the windows must show.
  std::function<void()> optionsApplied;
  // The user agreed to read the image again: the cached previews are gone by then.
  std::function<void()> prescanRequested;
  // A page changed one option (the item that changed it; 0 for an undo); the state block
  // holds it already, and the current frame and the preview follow.
  std::function<void(int item)> optionEdited;
};

// Runs the dialog modally, owned by `owner`; false when it did not open (another one runs,
// or the run's options were never loaded).
bool RunApplicationOptionsDialog(HWND owner, bool editingJob,
                                 const OptionsDialogFollowUps& followUps);

// The kind stored with option presets: the selected source's kind, its low 16 bits sign
// extended, or 0 while no listed source beyond the first is selected.
[[nodiscard]] std::int32_t OptionPresetDeviceKind(std::int32_t entryKind,
                                                  std::int16_t selectedIndex);

}  // namespace vq
