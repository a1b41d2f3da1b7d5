/*
 * Lends a job's run the application's save-to-file settings by putting the job's values in their
 * place while one object lives. Creating that object keeps the old options, swaps the output
 * location and format options, writes the job's options and opens the progress window; destroying
 * it closes the window and puts the old options back. The run therefore has to hold the object
 * until its last file is written.
 */
#include "host/job_run_connection.h"

#include <cstring>

#include "formats/output_options.h"
#include "host/main_window_preview.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "jobs/job_format_options.h"
#include "jobs/job_run_host.h"
#include "jobs/resource_ids.h"
#include "pipeline/current_source.h"
#include "ui/owner_window.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

// The save-to-file values of the options record a run replaces.
struct SaveOptions {
  // The brace lists in Of and OfJob fill these fields by position, so a field moved or added here
  // has to be moved or added in both, and in Into.
  std::uint8_t batch;
  std::int32_t format;
  std::uint8_t resetCounter;
  std::int16_t startIndex;
  std::uint8_t padding;
  std::uint8_t imageNumber;
  std::uint8_t ignoreFrameNames;

  static SaveOptions Of(const OptionsRecord& o) {
    return {o.SaveFile_Batch,
            o.SaveFile_FileFormat,
            o.SaveFile_Reset_FileExt_ID,
            o.SaveFile_Save_FileExt_ID,
            o.SaveFile_Do_Padding,
            o.General_Append_ImageNo_Batch,
            o.SaveFile_Ignore_Frame_Names};
  }
  static SaveOptions OfJob(const JobOutputSetup& setup) {
    const JobOutputOptions& j = setup.options;
    // Batch is on for a job whatever the user's option says; the other values come from the job's
    // set-up.
    return {1,
            static_cast<std::int32_t>(setup.format),
            j.resetCounterPerBatch,
            j.startIndex,
            j.padIndexWithZeros,
            j.useImageNumber,
            j.ignoreFrameNames};
  }
  void Into(OptionsRecord& o) const {
    o.SaveFile_Batch = batch;
    o.SaveFile_FileFormat = format;
    o.SaveFile_Reset_FileExt_ID = resetCounter;
    o.SaveFile_Save_FileExt_ID = startIndex;
    o.SaveFile_Do_Padding = padding;
    o.General_Append_ImageNo_Batch = imageNumber;
    o.SaveFile_Ignore_Frame_Names = ignoreFrameNames;
  }
};

class ApplicationSaveSetup final : public BorrowedSaveSetup {
 public:
  explicit ApplicationSaveSetup(const JobOutputSetup& setup)
      : saved_(SaveOptions::Of(PluginState().settings.options)),
        location_(PluginState().preferencesStore, setup.outputLocation),
        formatOptions_(PluginState().preferencesStore, setup.format, FormatBytesOf(setup.options)) {
    // Members are initialised before this body runs, so saved_ already holds the user's options
    // when the job's values overwrite them.
    SaveOptions::OfJob(setup).Into(PluginState().settings.options);
    (void)OpenProgress(true, IDS_JOB_BATCH_PROGRESS, 0, MainWindowHandle(), false);
  }
  ~ApplicationSaveSetup() override {
    CloseProgress();
    // Clears the cancel flag, so that a run the user cancelled does not make the next one look
    // cancelled from its start.
    SetProgressCancelled(false);
    saved_.Into(PluginState().settings.options);
  }
  ApplicationSaveSetup(const ApplicationSaveSetup&) = delete;
  ApplicationSaveSetup& operator=(const ApplicationSaveSetup&) = delete;

  bool PointOutputAt(const std::string& path) override {
    // Changes the stored location in the middle of a run; location_ was set up before that, so the
    // user's own location still comes back at the end.
    return WriteOutputLocation(PluginState().preferencesStore, path);
  }
  bool Cancelled() override { return ProgressCancelled(); }

 private:
  // Declaration order is the order of initialisation, and destruction runs backwards: after the
  // destructor's body formatOptions_ goes first, then location_, then saved_.
  SaveOptions saved_;
  OutputLocationSwap location_;          // the user's location, or its absence, comes back
  BorrowedFormatOptions formatOptions_;  // the job's 'QZOp' record while the run lasts
};

}  // namespace

void ConnectJobRuns() {
  JobRunHost host;
  host.borrow = [](const JobOutputSetup& setup) -> std::unique_ptr<BorrowedSaveSetup> {
    return std::make_unique<ApplicationSaveSetup>(setup);
  };
  host.currentSource = [] {
    SourceImageState& source = CurrentSourceImage();
    return source.HasSource() ? source.SourcePath().string() : std::string();
  };
  host.dcsPlateFiles = [] {
    return LoadDcsOptions(PluginState().preferencesStore).multipleFiles != 0;
  };
  host.pageSaverAvailable = [] { return PluginState().companion.VVXQSaveFileAsPSD != nullptr; };
  host.refreshPreview = [] {
    if (const HWND main = MainWindowHandle()) (void)ReadShownPreviewAgain(main);
  };
  SetJobRunHost(std::move(host));
}

}  // namespace vq
