#pragma once
// The two lists of the Frame page: named settings sets (item 1034: the sets, "Delete...",
// "Save") and frame sets (item 1042: the sets, " Import", " Delete...", " Save"). The lists
// show the records of the preferences store; choosing an entry loads, deletes, saves or
// imports. Positions count from 1.
#include <windows.h>

#include <functional>
#include <string>

#include "core/resource_file.h"
#include "pipeline/frame_list.h"
#include "pipeline/frame_sanitizer.h"

namespace vq {

struct SettingsSetWindow {
  HWND window = nullptr;  // the Frame page
  ResourceFile preferences;
  FourCC frameSetType = 0;      // of the current material and feeder mode
  std::string deviceStorePath;  // never imported from
  std::string prefsFolder;      // where the import dialog starts
  FrameSanitizeContext source;
  // After a set was loaded into the current frame: refresh the pages and the preview.
  std::function<void()> afterLoad;
  // Before a frame set replaces the frames (their areas go back to the shaded image) and
  // after it did (the new frames shown, the tone tools following the current one).
  std::function<void()> beforeFrameSetLoad;
  std::function<void()> afterFrameSetLoad;
  // Brings loaded frames into line with the current source and device; may be null.
  std::function<void(FrameList*)> validateFrames;
};

void FillSettingsSetList(const SettingsSetWindow& w, const FrameSettings& current);
void SelectMatchingSettingsSet(const SettingsSetWindow& w, const FrameSettings& current);
void HandleSettingsChoice(const SettingsSetWindow& w, FrameSettings* current);
[[nodiscard]] bool LoadSettingsSetByIndex(const SettingsSetWindow& w, int index,
                                          FrameSettings* current);
void SaveCurrentAsSettingsSet(const SettingsSetWindow& w, const FrameSettings& current);

void FillSettingsSetCombo(const SettingsSetWindow& w, int listId);
void SelectMatchingFrameSet(const SettingsSetWindow& w, const FrameList& list);
void SaveFrameSet(const SettingsSetWindow& w, const FrameList& list);
void ImportFrameSets(const SettingsSetWindow& w, const FrameList& list);
// The choice of list 1042: a stored set is loaded, or sets are imported, deleted or saved.
void HandleFrameSetChoice(const SettingsSetWindow& w, FrameList* frames);
// Loads the set at the 1-based position of the list; false leaves the frames as they were.
bool LoadFrameSet(const SettingsSetWindow& w, int position, FrameList* frames);

}  // namespace vq
