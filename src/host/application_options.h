#pragma once
// The application options of one start call beside the state block's record: the side
// values the load reads with them (curve points, colour-balance gear, grey weights) and the
// environment they were loaded in, so that the options dialog can reset them and the end of
// the run can save them.
#include <optional>

#include "prefs/application_defaults.h"

namespace vq {

struct KeptApplicationOptions {
  ApplicationOptions options;
  OptionsEnvironment env;
};

// The options of the start call in progress: the call owns them, and the state block points
// at them while the call lasts.
class StartCallOptions {
 public:
  StartCallOptions();
  ~StartCallOptions();
  StartCallOptions(const StartCallOptions&) = delete;
  StartCallOptions& operator=(const StartCallOptions&) = delete;

  std::optional<KeptApplicationOptions> kept;
  bool unsavedSettingsTold = false;  // the user knows the settings cannot be written
};

// Keeps what the start pass loaded in the call's options; the state block's record is the
// live copy. Nothing is kept outside a start call.
void KeepApplicationOptions(const ApplicationOptions& loaded, const OptionsEnvironment& env);
[[nodiscard]] bool ApplicationOptionsKept();

// The grey conversion settings in force, stored with the options at the end of the run.
void KeepGreyConversionSettings(const GreyLightnessDefaults& grey);

// The kept options with the state block's live record copied in; what the dialog edits. Only
// during a start call.
[[nodiscard]] ApplicationOptions& EditedApplicationOptions();
[[nodiscard]] const OptionsEnvironment& ApplicationOptionsEnvironment();
// The edited record becomes the state block's live record again.
void CommitEditedApplicationOptions();

// Reads the options again as at the start (the curve points' flags first all set, then as
// stored), sets the colour engines up from them and makes them the live record. The run's
// "Auto when opening image", which is not stored, stays as it was.
void ReloadApplicationOptions();

// Writes the options document and its side records from the live record; false when the
// document could not be written or nothing was loaded.
[[nodiscard]] bool SaveRunApplicationOptions();

// Tells the user, once in a start call, that the settings stores or the options document
// cannot be written, so that what is changed now will not be kept. Nothing outside a start
// call that loaded options.
void TellUnsavedSettings();

}  // namespace vq
