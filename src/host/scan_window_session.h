#pragma once
// What the scan-control window works on and the calls by which it tells the run what it
// changed; the main window fills it in and keeps it for the window's life.
#include <cstdint>
#include <functional>
#include <string>

#include "pipeline/frame_list.h"
#include "pipeline/source_image.h"

namespace vq {

// What the window works on and whom it tells. Empty notifications leave the matching
// controls disabled, so nothing claims to act that does not.
struct ScanWindowSession {
  FrameList* frames = nullptr;               // the current frame is the head; never empty
  const SourceImageState* source = nullptr;  // null while no image is open
  FrameSettings* scanSettings = nullptr;     // the settings a frame starts from
  bool editingJob = false;
  // Whether the preview shows the image turned a quarter (the Frame page's rows swap).
  std::function<bool()> previewSwapsAxes;
  // The current frame's settings changed: the preview follows.
  std::function<void()> frameChanged;
  // The Frame page was rewritten: open windows that show the frame's values follow.
  std::function<void()> frameTabRefreshed;
  // Takes the undo copy before an edit starts.
  std::function<void()> saveForUndo;
  // Switches the preview's zoom; true when it is zoomed afterwards.
  std::function<bool()> toggleZoom;
  std::function<bool()> previewZoomed;
  // Switches the highlight-and-shadow mouse mode; true when it is on afterwards.
  std::function<bool()> toggleHighlightShadowTool;
  std::function<bool()> highlightShadowToolOn;
  // The pipette the next click of the highlight-and-shadow tool sets: the cursor zone of
  // its button (highlight 121, shadow 122, mid-tone 264).
  std::function<void(int zone)> setPipetteZone;
  std::function<void()> runOptions;
  // The automatic adjustment of the current frame from its histogram (a preview exists).
  std::function<void()> autoAdjust;
  // Whether a preview is shown, which the adjustments after a choice need.
  std::function<bool()> previewShown;
  // The frame's colour mode or depth changed: the preview is rendered again from its source
  // samples, not only corrected.
  std::function<void()> previewSettingsChanged;
  // Positive or negative chosen in the General page's list (its entry's value).
  std::function<void(std::int32_t value)> positiveNegative;
  // The preview fills its control again (the context menu over the main window).
  std::function<void()> maximizePreview;
  // Makes the listed source at the position the current one (the context menu).
  std::function<void(int position)> activateSource;
  // The output colour model changed in the options: colour settings and preview follow.
  std::function<void()> outputModelChanged;
  // Colour matching through the platform is possible (library and output profile).
  std::function<bool()> colourMatchingAvailable;
  // Resets the current frame (with `all`, the further frames too) from the defaults.
  std::function<void(bool all)> resetFrames;
  // Every 100 ms: the frame outline's dash phase, the main window's cursor and the
  // overview's hit test follow.
  std::function<void()> idleTick;
  // Removes the current frame with its records (the Delete key while several frames exist).
  std::function<void()> deleteCurrentFrame;
  // F7 held: the current frame's mask over the preview; false when nothing could be shown.
  std::function<bool()> showMaskOverlay;
  std::function<void()> hideMaskOverlay;
  // F5 or F6 held: the current frame's darkest or brightest point until the key goes up.
  std::function<void(bool brightest)> showExtremePoint;
  std::function<void()> hideExtremePoint;
  // Exchanges the current frame's settings with the undo copy.
  std::function<void()> swapWithSaved;
  // Ctrl+C outside a text field: the current frame onto the clipboard.
  std::function<void()> copyFrame;
  // Another program asks to open an image file and activate the source entry with the
  // selector; true when the source was activated. The request has been checked already.
  std::function<bool(const std::string& path, int sourceSelector)> openImage;
  int sourceCount = 1;  // listed source entries a request may name
  // A long operation runs: requests from other programs are refused meanwhile.
  std::function<bool()> busy;
};

}  // namespace vq
