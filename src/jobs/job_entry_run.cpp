// Running a job entry: its frame, options and colour choices become current for the writing
// of its picture, and the application's come back afterwards.
#include <utility>

#include "jobs/job_entry_caches.h"
#include "jobs/job_entry_host.h"
#include "jobs/job_entry_output.h"
#include "prefs/options_record.h"

namespace vq {

namespace {

// A local static exists from its first use, whenever that is. Until the shell installs a host all
// its functions are unset, and running an entry fails.
JobEntryHost& InstalledHost() {
  static JobEntryHost host;
  return host;
}

// The application's frame and options, put back when the run of the entry ends.
class SavedFrameAndOptions {
 public:
  // The state's frame and options pointers must not be null, and they must stay valid until the
  // destructor writes through them.
  explicit SavedFrameAndOptions(const JobCurrentState& state)
      : state_(state), frame_(*state.frame), options_(*state.options) {
    if (state.optionValue != nullptr) optionValue_ = *state.optionValue;
  }
  // A copy would put the saved values back a second time.
  SavedFrameAndOptions(const SavedFrameAndOptions&) = delete;
  SavedFrameAndOptions& operator=(const SavedFrameAndOptions&) = delete;
  ~SavedFrameAndOptions() {
    *state_.frame = frame_;
    *state_.options = options_;
    if (state_.optionValue != nullptr) *state_.optionValue = optionValue_;
    const JobEntryHost& host = JobEntryHostOf();
    // The options are already back at this point, so the rebuilding works from the application's
    // values. Only a run that changed one of these groups pays for it.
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

// The two functions no run can do without; the others are tested where they are used.
bool HostCanRun(const JobEntryHost& host) { return host.currentState && host.writeImage; }

}  // namespace

void SetJobEntryHost(JobEntryHost host) { InstalledHost() = std::move(host); }
const JobEntryHost& JobEntryHostOf() { return InstalledHost(); }

// True means failure, the opposite of PrepareRun. The entry's values go into the application's own
// frame and options, the colour set-up follows, then the automatic steps, then the writing. Every
// return after the values are saved restores them, failed or not.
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
  // Compared with the state taken before the run, so that the mode is applied, and later put back,
  // only when the entry's differs.
  const bool tdemChanged = tdemMode != state.tdemMode;
  if (tdemChanged && host.applyTdemMode) host.applyTdemMode(tdemMode);
  const ColourChanges changed = ApplyColourState(options);
  saved.Changed(changed, tdemChanged);
  if ((changed.profiles || changed.calibration || changed.outputTables) && host.rebuildColour) {
    host.rebuildColour(changed);
  }
  const bool cameraRaw = host.sourceIsCameraRaw && host.sourceIsCameraRaw();
  // A camera raw source takes the automatic step even if the entry has both flags at 0. The
  // caller's flag is set before the step runs, so it is also set when the step fails.
  if (automatic != 0 || automaticFrame != 0 || cameraRaw) {
    if (request.automaticTaken != nullptr) *request.automaticTaken = true;
    if (!host.runAutomatic || !host.runAutomatic(*this)) return true;
  }
  const bool pageSaver = host.pageSaverAvailable && host.pageSaverAvailable();
  const std::optional<WriterType> writer =
      JobWriterType(request.format, CheckOutputFormat(request.format, pageSaver));
  // JPEG 2000 and PDF have no writer here and fail the entry.
  if (!writer) return true;
  return !host.writeImage(*writer, request.number, request.count, request.cancelled);
}

bool ImageFileJobItem::Run(const RunRequest& request) {
  const JobEntryHost& host = JobEntryHostOf();
  if (!HostCanRun(host) || !host.openSourceImage || !host.currentSourcePath) return true;
  const JobCurrentState state = host.currentState();
  const std::string previous = host.currentSourcePath();
  // The develop settings go in before the file is opened. The application's own were captured in
  // the state above and return before its previous source is reopened.
  if (host.applyDevelop) host.applyDevelop(develop, rawDevelopFlag);
  // A file that cannot be opened fails the entry: the picture before it must not be written
  // in its place.
  const bool failed = !host.openSourceImage(imagePath) || JobItem::Run(request);
  if (host.applyDevelop && state.develop) {
    host.applyDevelop(*state.develop, state.rawDevelopFlag.value_or(rawDevelopFlag));
  }
  // Nothing is reopened if there was no source before, or if the path is unchanged, as after a
  // failed opening. The result of the reopening does not alter that of the entry.
  if (!previous.empty() && host.currentSourcePath() != previous) {
    (void)host.openSourceImage(previous);
  }
  return failed;
}

bool SourceJobItem::Run(const RunRequest&) { return true; }

// True means success here. A failure does not undo the steps already taken, so the caller still
// has to call FinishRun and restore the options itself, as OpenEntry does.
bool JobItem::PrepareRun(const std::array<std::string, 4>& cacheNames,
                         const EntryCacheFolders& folders) {
  const JobEntryHost& host = JobEntryHostOf();
  if (!host.currentState) return false;
  const JobCurrentState state = host.currentState();
  if (state.options != nullptr) state.options->Internal_Negative = negative;
  if (!PrepareEntryCaches(*this, cacheNames, folders)) return false;
  if (host.setMaterial) host.setMaterial(transparency != 0, multiPosition != 0, positionNumber);
  if (state.previewOrientation != nullptr) *state.previewOrientation = previewOrientation;
  return true;
}

// Only the caches are handled here; the negative setting, material and preview orientation are for
// the caller to put back.
void JobItem::FinishRun(const std::array<std::string, 4>& cacheNames,
                        const EntryCacheFolders& folders) {
  FinishEntryCaches(*this, cacheNames, folders);
}

// Unlike Run, this saves nothing: the entry's values stay in force after the return, and whoever
// calls it must have kept the old ones.
void JobItem::MakeCurrent() {
  const JobEntryHost& host = JobEntryHostOf();
  if (!host.currentState || !host.makeCurrentFrame) return;
  host.makeCurrentFrame(settings);
  // Read only after the frames were replaced, so that the state belongs to the new current frame.
  const JobCurrentState state = host.currentState();
  if (state.options == nullptr) return;
  OptionsRecord& options = *state.options;
  options.Internal_Negative = negative;
  options.General_Colour_Model_RGBModel = rgbColourModel;
  options.Auto_With_ADF = automatic;
  options.AutoFrame_With_ADF = automaticFrame;
  if (state.optionValue != nullptr) *state.optionValue = optionValue;
  if (tdemMode != state.tdemMode && host.applyTdemMode) host.applyTdemMode(tdemMode);
  const ColourChanges changed = ApplyColourState(options);
  if ((changed.profiles || changed.calibration || changed.outputTables) && host.rebuildColour) {
    host.rebuildColour(changed);
  }
}

bool ImageFileJobItem::PrepareRun(const std::array<std::string, 4>& cacheNames,
                                  const EntryCacheFolders& folders) {
  const JobEntryHost& host = JobEntryHostOf();
  if (!host.openSourceImage || !host.currentSourcePath ||
      !JobItem::PrepareRun(cacheNames, folders)) {
    return false;
  }
  // The develop settings and source path are noted before the entry's replace them. If the image
  // then fails to open they stay noted, and FinishRun still puts them back.
  const JobCurrentState state = host.currentState();
  savedDevelop_ = state.develop;
  savedDevelopFlag_ = state.rawDevelopFlag.value_or(rawDevelopFlag);
  if (host.applyDevelop) host.applyDevelop(develop, rawDevelopFlag);
  savedSource_ = host.currentSourcePath();
  return host.openSourceImage(imagePath);
}

// Also works after a failed PrepareRun, as it restores just what was noted. Clearing the notes
// keeps a second call from restoring the develop settings or source again.
void ImageFileJobItem::FinishRun(const std::array<std::string, 4>& cacheNames,
                                 const EntryCacheFolders& folders) {
  JobItem::FinishRun(cacheNames, folders);
  const JobEntryHost& host = JobEntryHostOf();
  if (savedDevelop_ && host.applyDevelop) host.applyDevelop(*savedDevelop_, savedDevelopFlag_);
  savedDevelop_.reset();
  if (!savedSource_.empty() && host.openSourceImage && host.currentSourcePath &&
      host.currentSourcePath() != savedSource_) {
    (void)host.openSourceImage(savedSource_);
  }
  savedSource_.clear();
}

bool PlainSourceJobItem::TakeFrameSettings(FrameSettings& out) const {
  // The settings are handed out even when the result is false, which it is as soon as the entry
  // has a preview or zoom cache copy.
  out = settings;
  return previewCacheCopy.empty() && zoomCacheCopy.empty();
}

}  // namespace vq
