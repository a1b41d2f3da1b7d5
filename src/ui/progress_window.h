#pragma once
// The one progress window of every long operation, nested up to ten levels: an opening
// while another holds the window pushes a level, closing pops back to the outer level's
// texts and layout. Updates are cheap unless something visible changes, and they are
// where the user's Cancel (the button, or Ctrl with '.') is noticed. The wait window
// nests the same way. User-interface thread only.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace vq {

inline constexpr int kProgressMaxLevels = 10;
inline constexpr std::int32_t kProgressTestText = -1;     // text id: "Test..."
inline constexpr std::int32_t kProgressLiteralText = -2;  // text id: the level's own text

// The progress and wait windows of a run, with what their openings share: the Cancel flag,
// whether they show, and the callbacks. The shell's application objects hold the run's one
// and name it in the shell services; the functions below act on that one and do nothing
// (reporting no Cancel) while there is none. Going, it destroys the windows still open.
class ProgressWindows {
 public:
  ProgressWindows();
  ~ProgressWindows();
  ProgressWindows(const ProgressWindows&) = delete;
  ProgressWindows& operator=(const ProgressWindows&) = delete;

  struct State;  // complete only where the windows are run
  [[nodiscard]] State& Shared() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// Opens the window or pushes a level and shows 0 %; returns the cancel flag.
bool OpenProgress(bool cancelAllowed, std::int32_t textId, std::int32_t prefixId, HWND owner,
                  bool compact);
// Moves the bar to done / total when that is a visible change (or `force`) and polls for
// Cancel; returns the cancel flag. Index 0 shows no counter; count 0 shows "#index".
bool UpdateProgress(std::int32_t done, std::int32_t total, std::int32_t counterIndex,
                    std::int32_t counterCount, std::int32_t steps, bool force);
// Handles one pending mouse message of the window and tests the Cancel keys.
bool PollProgressCancel();
void CloseProgress();

[[nodiscard]] bool ProgressCancelled();
void SetProgressCancelled(bool cancelled);
// Asked at every update and poll; a true answer cancels as the Cancel button does. The tests
// cancel a run at each of its progress steps in turn with it; nothing else sets one.
void SetProgressCancelProbe(std::function<bool()> probe);
[[nodiscard]] HWND ProgressWindow();
[[nodiscard]] int ProgressLevel();

void SetProgressTextId(std::int32_t textId);
void SetProgressText(const char* text);
void SetProgressPrefixId(std::int32_t prefixId);
// Later openings show (or keep hidden) the windows.
void SetProgressVisible(bool visible);

using ProgressTextCallback = void (*)(const char* text);
using ProgressFractionCallback = void (*)(float fraction);
using ProgressPreviewCallback = void (*)(const void* bits, int height, int width);
void SetProgressTextCallback(ProgressTextCallback callback);
void SetProgressCallback(ProgressFractionCallback callback);
void SetProgressPreviewCallback(ProgressPreviewCallback callback);
[[nodiscard]] ProgressPreviewCallback CurrentProgressPreviewCallback();

void OpenWaitWindow(std::int32_t textId, HWND owner);
void CloseWaitWindow();
[[nodiscard]] HWND WaitWindow();

// The string id naming a colour mode for the progress texts.
[[nodiscard]] int ColorModeNameId(bool colour, int bitDepth, int colourMode);

}  // namespace vq
