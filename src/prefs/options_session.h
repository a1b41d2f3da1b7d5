#pragma once
// The editing session of the options dialog: the copies taken when it opens and after
// Apply, which decide whether Apply and Reset do anything and what Cancel brings back; the
// monitor mode edited on the side; the one-step undo of the options; and the repair of a
// typed value that had to be limited.
//
// Copies hold option values only. The record's run-time bytes belong to the running
// system and are never brought back from a copy.
#include <cstdint>
#include <string>
#include <vector>

#include "prefs/options_record.h"

namespace vq {

// `live` with the option values of `from` and its own run-time bytes.
void RestoreOptionValues(OptionsRecord& live, const OptionsRecord& from);

class OptionsSession {
 public:
  explicit OptionsSession(OptionsRecord& live);

  [[nodiscard]] OptionsRecord& Live() { return live_; }
  [[nodiscard]] const OptionsRecord& OpenCopy() const { return open_; }
  [[nodiscard]] MonitorColourMode PendingMonitorMode() const { return pendingMonitor_; }
  void SetPendingMonitorMode(MonitorColourMode mode) { pendingMonitor_ = mode; }

  [[nodiscard]] bool ApplyEnabled() const;
  [[nodiscard]] bool ResetEnabled() const;

  // Commits the monitor mode and makes the live options the new Apply copy.
  void Apply();
  // Commits the monitor mode; the dialog then closes.
  void Accept();
  // Back to the options at opening, including what Apply committed. True when the preview
  // lightness changes with it, so that the display image has to be shaded again.
  [[nodiscard]] bool Cancel();
  // As Cancel, but the dialog stays open: the undo copy is taken first and the Apply copy
  // is renewed.
  [[nodiscard]] bool Reset();
  // One-step undo of the live options: the save copies them aside, the swap exchanges the
  // copy and the live options, so that a second swap redoes what the first undid. The
  // dialogs opened from the pages undo through the same copy.
  void SaveUndoCopy();
  void SwapUndoCopy();
  // Undo or redo one step; the pending monitor mode follows the record.
  void Undo();

 private:
  bool RestoreOpenCopy();

  OptionsRecord& live_;
  OptionsRecord open_;
  OptionsRecord applied_;
  MonitorColourMode pendingMonitor_;
  OptionsRecord undo_;
  bool undoHeld_ = false;
};

// A typed value that had to be limited or held other characters: after two seconds
// without a further entry the field is rewritten from the record, selected and a beep
// sounds.
struct PendingCorrection {
  static constexpr std::int16_t kNoItem = -32000;
  static constexpr std::uint32_t kDelayMs = 2000;
  std::int16_t item = kNoItem;
  std::int32_t page = -1;
  std::uint32_t dueTick = 0;

  // `corrected`: the entry had to be changed. A valid entry of the pending item, or the
  // item kNoItem, clears the correction.
  void Note(bool corrected, std::int16_t itemId, std::int32_t pageIndex, std::uint32_t now);
  [[nodiscard]] bool Pending() const { return item != kNoItem; }
  [[nodiscard]] bool Due(std::uint32_t now) const;
  void Clear() { *this = PendingCorrection{}; }
};

// A whole number typed into a field limited to [low, high]: the value to store and whether
// the text has to be repaired (limited, not a number, or holding other characters).
struct LimitedEntry {
  double value;
  bool corrected;
};
[[nodiscard]] LimitedEntry LimitTypedValue(const std::string& text, double current, double low,
                                           double high, int decimals);

// Which profiles the chosen colour-management modes need but do not name: the label item
// ids of the CMS page for each, in the order of the page.
struct ColourCheckInput {
  const OptionsRecord* options;
  MonitorColourMode monitorMode;
  bool transparencyMode;
  std::int32_t frameProfileSource;  // the profile source kind of the selected frame
};
[[nodiscard]] std::vector<int> MissingColourProfiles(const ColourCheckInput& input);

// Whether options that shape the prescan differ between two records.
struct PrescanCheckInput {
  bool transparencyMode;
  bool cameraMode;  // the working gamma is then the camera gamma
  bool deviceAllowsInputMatching;
};
[[nodiscard]] bool PrescanOptionsDiffer(const OptionsRecord& before, const OptionsRecord& after,
                                        const PrescanCheckInput& input);
// Whether the colour choices that the current image depends on differ.
[[nodiscard]] bool ColourSettingsChanged(const OptionsRecord& a, const OptionsRecord& b);

}  // namespace vq
