#pragma once
// The output colour models offered over the Scan button: which can be chosen now, their
// menu entries, and the choice of one.
#include <windows.h>

namespace vq {

struct ScanControlWindow;

// Appends the models to the menu, the options' one checked, the ones that cannot be had
// greyed; a colour matching that can no longer be had falls back to plain RGB first.
// Returns the number of entries added.
int AppendOutputModels(const ScanControlWindow& state, HMENU menu);
// The menu's command `id`: when it names a model that can be had, the options take it and
// the window follows. False when `id` names no model.
bool ChooseOutputModel(ScanControlWindow& state, int id);

}  // namespace vq
