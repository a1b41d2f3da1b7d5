#pragma once
// The proof settings dialog and the button that opens it: the wedge, the reference profile,
// the intents, paper simulation and where the CMYK images of a proof go.
#include <windows.h>

#include <functional>

#include "color/proof_profile_manager.h"

namespace vq {

// A proof can be set up: a manager exists and, when the caller prints, its printer profile.
[[nodiscard]] bool IsProofUsable(const ProofProfileManager* manager, bool needsPrinter);

// Runs the dialog over `owner` until OK or Cancel; Cancel restores the settings it found.
// `redrawPreview` shows the preview afresh once a change touches a proof that is on.
void RunProofSettingsDialog(HWND owner, ProofProfileManager& manager, bool needsPrinter,
                            std::function<void()> redrawPreview);

// The button's command: the dialog when a proof is usable, else the alert that says why not.
void OnProofButtonCommand(HWND owner, ProofProfileManager* manager, bool needsPrinter,
                          std::function<void()> redrawPreview);

}  // namespace vq
