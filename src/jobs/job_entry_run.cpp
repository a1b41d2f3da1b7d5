// Running a job entry: its frame, options and colour choices become current for the writing
// of its picture, and the application's come back afterwards.
#include <utility>

#include "jobs/job_entry_host.h"
#include "jobs/job_entry_output.h"
#include "prefs/options_record.h"

namespace vq {

namespace {

JobEntryHost& InstalledHost() {
  static JobEntryHost host;
  return host;
}

// The application's frame and options, put back when the run of the entry ends.
class SavedFrameAndOptions {
 public:
  explicit SavedFrameAndOptions(const JobCurrentState& state)
      : state_(state), frame_(*state.frame), options_(*state.options) {
    if (state.optionValue != nullptr) optionValue_ = *state.optionValue;
  }
  SavedFrameAndOptions(const SavedFrameAndOptions&) = delete;
  SavedFrameAndOptions& operator=(const SavedFrameAndOptions&) = delete;
  ~SavedFrameAndOptions() {
    *state_.frame = frame_;
    *state_.options = options_;
    if (state_.optionValue != nullptr) *state_.optionValue = optionValue_;
    const JobEntryHost& host = JobEntryHostOf();
    if ((changed_.profiles || changed_.calibration || changed_.outputTables) &&
        host.rebuildColour) {
      host.rebuildColour(changed_);
    }
    if (tdemChanged_ && host.applyTdemMode) host.applyTdemMode(state_.tdemMode);
  }
  // What the entry changed, to be built again from the application's options at the end.
  void Changed(const JobItem::ColourChanges& colours, bool tdem) {
    changed_ = colours;
    tdemChanged_ = tdem;
  }

 private:
  JobCurrentState state_;
  FrameSettings frame_;
  OptionsRecord options_;
  double optionValue_ = 0;
  JobItem::ColourChanges changed_;
  bool tdemChanged_ = false;
};

bool HostCanRun(const JobEntryHost& host) { return host.currentState && host.writeImage; }

}  // namespace

void SetJobEntryHost(JobEntryHost host) { InstalledHost() = std::move(host); }
const JobEntryHost& JobEntryHostOf() { return InstalledHost(); }

bool JobItem::Run(const RunRequest& request) {
  const JobEntryHost& host = JobEntryHostOf();
  if (!HostCanRun(host)) return true;
  const JobCurrentState state = host.currentState();
  if (state.frame == nullptr || state.options == nullptr) return true;
  SavedFrameAndOptions saved(state);
  *state.frame = settings;
  OptionsRecord& options = *state.options;
  options.Internal_Negative = negative;
  options.General_Colour_Model_RGBModel = rgbColourModel;
  if (state.optionValue != nullptr) *state.optionValue = optionValue;
  const bool tdemChanged = tdemMode != state.tdemMode;
  if (tdemChanged && host.applyTdemMode) host.applyTdemMode(tdemMode);
  const ColourChanges changed = ApplyColourState(options);
  saved.Changed(changed, tdemChanged);
  if ((changed.profiles || changed.calibration || changed.outputTables) && host.rebuildColour) {
    host.rebuildColour(changed);
  }
  const bool cameraRaw = host.sourceIsCameraRaw && host.sourceIsCameraRaw();
  if (automatic != 0 || automaticFrame != 0 || cameraRaw) {
    if (request.automaticTaken != nullptr) *request.automaticTaken = true;
    if (!host.runAutomatic || !host.runAutomatic(*this)) return true;
  }
  const bool pageSaver = host.pageSaverAvailable && host.pageSaverAvailable();
  const std::optional<WriterType> writer =
      JobWriterType(request.format, CheckOutputFormat(request.format, pageSaver));
  if (!writer) return true;
  return !host.writeImage(*writer, request.number, request.count, request.cancelled);
}

bool ImageFileJobItem::Run(const RunRequest& request) {
  const JobEntryHost& host = JobEntryHostOf();
  if (!HostCanRun(host) || !host.openSourceImage || !host.currentSourcePath) return true;
  const JobCurrentState state = host.currentState();
  const std::string previous = host.currentSourcePath();
  if (host.applyDevelop) host.applyDevelop(develop, rawDevelopFlag);
  // A file that cannot be opened fails the entry: the picture before it must not be written
  // in its place.
  const bool failed = !host.openSourceImage(imagePath) || JobItem::Run(request);
  if (host.applyDevelop && state.develop && state.rawDevelopFlag) {
    host.applyDevelop(*state.develop, *state.rawDevelopFlag);
  }
  if (!previous.empty() && host.currentSourcePath() != previous) {
    (void)host.openSourceImage(previous);
  }
  return failed;
}

bool SourceJobItem::Run(const RunRequest&) { return true; }

}  // namespace vq
