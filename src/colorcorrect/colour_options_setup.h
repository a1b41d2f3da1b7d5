#pragma once
// The colour options reaching the colour engines: at every load of the options and after
// every change the calibration, working space, separation tables, output tables and colour
// state are set up from them, and options that name what cannot be had fall back to their
// safe values.
#include <string>

#include "colorcorrect/calibration_tables.h"
#include "core/status.h"

namespace vq {

struct OptionsRecord;
struct MonitorDescription;

struct ColourSetupFolders {
  std::string calibration;         // product data folder: the ".itp" files
  std::string separations;         // the separation profiles
  std::string outputTables;        // the table-driven outputs (".ast" and CMYK profiles)
  std::string defaultOutputTable;  // tried when no output table is named or it fails
};

struct ColourSetupContext {
  ColourSetupFolders folders;
  It8Calibration* calibration = nullptr;        // module-wide; null skips the calibration
  const MonitorDescription* monitor = nullptr;  // the host's monitor, when it describes one
  bool buildColourState = true;                 // rebuild the run's transforms too
};

// What the set-up found and switched off.
struct ColourSetupResult {
  bool calibrationRead = false;
  bool workingSpaceFromProfile = false;
  bool separationsRead = false;
  bool outputTablesLoaded = false;
  Status colourState;  // the colour state's result (Ok when not built)
};

ColourSetupResult SetUpColourFromOptions(OptionsRecord& options, const ColourSetupContext& context);
// The working space alone (its gamma and chromaticities, from the internal profile when it
// names one), as a change of the internal profile or of the Lab output needs it at once;
// true when the profile gave it.
bool SetUpWorkingSpace(OptionsRecord& options, const ColourSetupContext& context);

// The colour state alone, built again from the options as they are (a processing run starts);
// Ok without the colour service.
[[nodiscard]] Status RebuildColourState(const OptionsRecord& options,
                                        const ColourSetupFolders& folders);

}  // namespace vq
