#include "host/job_run_connection.h"

#include <cstring>
#include <optional>

#include "formats/output_options.h"
#include "host/main_window_preview.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "jobs/job_run_host.h"
#include "jobs/resource_ids.h"
#include "pipeline/current_source.h"
#include "ui/owner_window.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

// The save-to-file values of the options record a run replaces.
struct SaveOptions {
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

// The option record of the job's format ('QZOp'), the job's while the run lasts. A job
// that never chose its options keeps the application's.
class FormatOptionsSwap {
 public:
  FormatOptionsSwap(ResourceFile store, const JobOutputSetup& setup) : store_(store) {
    const std::uint8_t* bytes = setup.options.formatOptions;
    std::int16_t version = 0;
    std::memcpy(&version, bytes, sizeof version);
    if (version != kOutputOptionsVersion) return;
    switch (setup.format) {
      case OutputFormat::Jpeg:
        jpeg_ = LoadJpegOptions(store);
        (void)SaveJpegOptions(store, Read<JpegOptions>(bytes));
        break;
      case OutputFormat::Dcs:
        dcs_ = LoadDcsOptions(store);
        (void)SaveDcsOptions(store, Read<DcsOptions>(bytes));
        break;
      default:
        break;
    }
  }
  ~FormatOptionsSwap() {
    if (jpeg_) (void)SaveJpegOptions(store_, *jpeg_);
    if (dcs_) (void)SaveDcsOptions(store_, *dcs_);
  }
  FormatOptionsSwap(const FormatOptionsSwap&) = delete;
  FormatOptionsSwap& operator=(const FormatOptionsSwap&) = delete;

 private:
  template <typename T>
  static T Read(const std::uint8_t* bytes) {
    static_assert(sizeof(T) <= sizeof(JobOutputOptions::formatOptions));
    T value{};
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  ResourceFile store_;
  std::optional<JpegOptions> jpeg_;
  std::optional<DcsOptions> dcs_;
};

class ApplicationSaveSetup final : public BorrowedSaveSetup {
 public:
  explicit ApplicationSaveSetup(const JobOutputSetup& setup)
      : saved_(SaveOptions::Of(PluginState().settings.options)),
        location_(PluginState().preferencesStore, setup.outputLocation),
        formatOptions_(PluginState().preferencesStore, setup) {
    SaveOptions::OfJob(setup).Into(PluginState().settings.options);
    (void)OpenProgress(true, IDS_JOB_BATCH_PROGRESS, 0, MainWindowHandle(), false);
  }
  ~ApplicationSaveSetup() override {
    CloseProgress();
    SetProgressCancelled(false);
    saved_.Into(PluginState().settings.options);
  }
  ApplicationSaveSetup(const ApplicationSaveSetup&) = delete;
  ApplicationSaveSetup& operator=(const ApplicationSaveSetup&) = delete;

  bool PointOutputAt(const std::string& path) override {
    return WriteOutputLocation(PluginState().preferencesStore, path);
  }
  bool Cancelled() override { return ProgressCancelled(); }

 private:
  SaveOptions saved_;
  OutputLocationSwap location_;  // the user's location, or its absence, comes back
  FormatOptionsSwap formatOptions_;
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
