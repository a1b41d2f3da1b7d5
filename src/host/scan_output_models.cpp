/*
 * Fills a menu with the output colour models and carries out a pick from it. One table ties
 * command, mode and name together; filling and choosing both go through it and through
 * OutputModelEnabled, so a pick is tested by the same rule that greys an entry. The mode in force
 * is read and set through ScanOutputMode and SetScanOutputMode, not kept in the window state.
 */
#include "host/scan_output_models.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "host/scan_window_state.h"
#include "host/scan_window_view.h"
#include "prefs/resource_ids.h"
#include "ui/module_resources.h"
#include "ui/output_colour_mode.h"

namespace vq {
namespace {

// A model of the menu: its command, the options' mode and its name.
struct OutputModelEntry {
  int command;
  OutputColourMode mode;
  int name;
};
constexpr OutputModelEntry kOutputModels[] = {
    {10101, OutputColourMode::Rgb, IDS_CMS_OUT_RGB},
    {10102, OutputColourMode::ColourMatching, IDS_CMS_OUT_ICM},
    {10104, OutputColourMode::Lab, IDS_CMS_OUT_LAB},
    {10105, OutputColourMode::TableCmyk, IDS_CMS_OUT_CMYK}};

bool OutputModelEnabled(const ScanWindowSession& session, OutputColourMode mode) {
  const bool ppub = ScanHostIsPPUB();
  switch (mode) {
    case OutputColourMode::ColourMatching:
      // The callback may be unset. Testing it first avoids calling an empty function, and an unset
      // one counts as no colour matching.
      return !ppub && session.colourMatchingAvailable && session.colourMatchingAvailable();
    case OutputColourMode::Lab:
      return !ppub;
    case OutputColourMode::TableCmyk:
      return !ppub && ScanOptions().CMS_CMYK_Tab[0] != '\0';
    default:
      return true;
  }
}

}  // namespace

int AppendOutputModels(const ScanControlWindow& state, HMENU menu) {
  int entries = 0;
  for (const OutputModelEntry& entry : kOutputModels) {
    const bool enabled = OutputModelEnabled(state.session, entry.mode);
    if (!enabled && entry.mode == OutputColourMode::ColourMatching &&
        ScanOutputMode() == entry.mode) {
      SetScanOutputMode(OutputColourMode::Rgb);
    }
    const std::string name = LoadModuleString(entry.name);
    // A model whose name gives no text is left out and not counted, so the result can be smaller
    // than the table.
    if (name.empty()) {
      continue;
    }
    const UINT flags =
        MF_STRING | (ScanOutputMode() == entry.mode ? MF_CHECKED : 0) | (enabled ? 0 : MF_GRAYED);
    AppendMenuA(menu, flags, entry.command, name.c_str());
    ++entries;
  }
  return entries;
}

bool ChooseOutputModel(ScanControlWindow& state, int id) {
  const auto* model = std::find_if(std::begin(kOutputModels), std::end(kOutputModels),
                                   [&](const OutputModelEntry& e) { return e.command == id; });
  if (model == std::end(kOutputModels)) {
    return false;
  }
  if (OutputModelEnabled(state.session, model->mode)) {
    SetScanOutputMode(model->mode);
    if (state.session.outputModelChanged) {
      state.session.outputModelChanged();
    }
    RefreshScanWindow();
  }
  // True says only that the id is in the table; a model that cannot be had also ends here, with
  // the mode unchanged and no callback made.
  return true;
}

}  // namespace vq
