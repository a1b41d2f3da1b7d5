#pragma once
// The scan-control window's keys. The dialog manager offers this thread's messages to a
// message filter, as the main loop does not translate the window's accelerators: the filter
// takes them, Delete (removes the current frame), Ctrl (the note on the changed keys), F5
// and F6 (the frame's darkest and brightest point while held), F7 (its mask while held) and
// a press on a tool button.
#include <cstdint>

#include "core/win32_handles.h"

namespace vq {

struct ScanWindowGlobals;

// Which of the frame's extreme points a held key shows.
enum class ExtremeKey : std::uint8_t { None, Darkest, Brightest };

// What the filter remembers between a key's press and its release.
struct ScanWindowKeys {
  bool deleteDown = false;
  bool controlDown = false;
  bool noticeShown = false;  // the note on the changed keys, in this run
  bool maskShown = false;
  ExtremeKey extreme = ExtremeKey::None;
};

// Installs the filter on this thread; empty when it could not be installed.
[[nodiscard]] UniqueHook InstallScanWindowFilter();
// Hides a shown extreme point.
void EndExtremeDisplay(ScanWindowGlobals& state);

}  // namespace vq
