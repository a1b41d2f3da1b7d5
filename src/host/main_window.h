#pragma once
// The main window with its own message loop, run by the start pass between loading and
// saving the run's state.

namespace vq {

enum class MainWindowOutcome { Scan, Cancel };

// Runs the main window until the user chooses Scan or Cancel.
[[nodiscard]] MainWindowOutcome RunMainWindow();

}  // namespace vq
