#pragma once
// What a source selection in the main window leaves for the steps that follow it: whether
// the image in use stayed, and whether a newly chosen image waits for the start-prescan
// command posted to the window.

namespace vq {

struct SourceSelectionState {
  bool startPrescanPending = false;
  bool sameImageKept = false;
  bool deferredCommandOutstanding = false;  // posted, and not yet run by the window
};

}  // namespace vq
