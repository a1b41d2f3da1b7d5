/*
 * Connects the hot folder job to the plug-in: its windows, presets, picture pipeline and the
 * companion library that shows the dialog. ConnectHotFolders fills a table of functions through
 * which the job calls back into this code. For each file, ProcessFile applies the folder's options
 * and settings, opens the source, fits the frame and writes the output, while progress travels as
 * signals to the companion. Guard objects span that work, so every early return also ends the
 * redirection of progress.
 */
#include "host/hot_folder_connection.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/app_folders.h"
#include "core/callback_guard.h"
#include "core/four_cc.h"
#include "formats/output_options_dialogs.h"
#include "host/colour_engines.h"
#include "host/companion_entry_points.h"
#include "host/frame_contexts.h"
#include "host/prescan_frame_finding.h"
#include "host/help_system.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/output_location.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/saved_processing_state.h"
#include "host/source_entry_selection.h"
#include "jobs/hotfolder/hot_folder_frame.h"
#include "jobs/hotfolder/hot_folder_host.h"
#include "jobs/resource_ids.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_lifecycle.h"
#include "pipeline/preview_store.h"
#include "pipeline/settings_sets.h"
#include "ui/alerts.h"
#include "ui/owner_window.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

constexpr FourCC kOptionsPresetType = MakeFourCC("SOpt");
// The options in a preset record follow a head of this many bytes, which is skipped on reading.
constexpr std::size_t kOptionsPresetHead = 8;
constexpr std::size_t kFilterTypeOffset = 940;
constexpr const char kDocumentName[] = "TintdepotPrefs.xml";

CompanionEntryPoints& Binding() { return PluginState().companion; }

std::vector<HWND> HideOwnWindows() {
  std::vector<HWND> hidden;
  for (const HWND window : ListOwnWindows()) {
    // Only visible windows are listed, so restoring does not bring up one that was hidden before
    // the run.
    if (window != nullptr && IsWindowVisible(window)) {
      ShowWindow(window, SW_HIDE);
      hidden.push_back(window);
    }
  }
  return hidden;
}

// The run opened other pictures: the preview is read again for the current one.
void RestoreOwnWindows(const std::vector<HWND>& windows) {
  if (PreviewContext* const preview = RunningPreview()) FreePreviewImages(*preview);
  if (const HWND main = MainWindowHandle()) {
    (void)FitPreviewToControl(main);
    InvalidateRect(GetDlgItem(main, IDC_MAIN_PREVIEW), nullptr, TRUE);
  }
  for (const HWND window : windows) {
    // A window may have been destroyed during the run. SW_SHOWNA shows the others without
    // activating them.
    if (IsWindow(window)) ShowWindow(window, SW_SHOWNA);
  }
}

std::string SettingsSetTag(std::span<const std::uint8_t> data) {
  // A record too short to hold the type byte gets no tag. Otherwise type 14 gives "Descreen ", 7
  // gives "TOLV ", and a type outside the ranges below, such as 0 or 16, gives none.
  if (data.size() <= kFilterTypeOffset) return {};
  const int type = data[kFilterTypeOffset];
  if (type == 2 || type == 3 || (type >= 13 && type <= 15)) return "Descreen ";
  if (type == 7 || type == 8) return "TOLV ";
  if (type == 1 || (type >= 4 && type <= 6) || (type >= 9 && type <= 12)) return "USM ";
  return {};
}

std::string OptionsPresetTag(std::span<const std::uint8_t> data) {
  const std::size_t at = kOptionsPresetHead + offsetof(OptionsRecord, Internal_Negative);
  return data.size() > at && data[at] != 0 ? "Vexafil " : std::string();
}

template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text) {
  // Copies at most N - 1 characters and writes no terminator, so the field must be zeroed
  // beforehand; a longer text is cut.
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Entry 0 is "none"; then the records of the type in store order, each under the id of the
// first record that bears its name.
void FillPresetList(HotFolderPreset (&list)[kHotFolderPresetCapacity], FourCC type,
                    std::string (*tagOf)(std::span<const std::uint8_t>)) {
  const ResourceFile store = PluginState().preferencesStore;
  std::vector<RecordSummary> records;
  if (!ListRecords(store, type, &records)) return;
  int filled = 1;
  for (const RecordSummary& record : records) {
    if (filled >= kHotFolderPresetCapacity) break;
    HotFolderPreset& preset = list[filled++];
    // The record's own id stands if the lookup by name fails. Of two records 130 and 135 with the
    // same name both entries get 130, though each tag is read from its own record.
    std::int32_t first = record.id;
    (void)FindRecordByName(store, type, record.name, &first);
    preset.id = first;
    // The name may fill its array without a terminator, so its length is bounded by the array.
    CopyText(preset.name, std::string_view(record.name, strnlen(record.name, sizeof record.name)));
    std::vector<std::uint8_t> data(record.dataSize);
    if (!data.empty() && ReadRecord(store, type, record.id, data.data(), record.dataSize)) {
      CopyText(preset.tag, tagOf(data));
    }
  }
}

void OpenCompanion(const HotFolderState& state) {
  const CompanionCreateHotFolder create = Binding().createHotFolderDialog;
  if (!create) return;
  // The library copies what it keeps; the record is ours again when the call returns.
  auto copy = std::make_unique<HotFolderState>(state);
  GuardCallback("CompanionLibrary::createHotFolderDialog", [&] { create(copy.get()); });
}

void Signal(HotFolderSignal code, std::span<const std::uint8_t> payload) {
  const CompanionSignal signal = Binding().signalToHotFolderDialog;
  if (!signal) return;
  auto message = std::make_unique<CompanionMessage>();
  *message = MakeCompanionSignal(static_cast<std::int32_t>(code));
  // A payload longer than the message's array is cut, and the last byte is then set to 0 so that a
  // cut text still ends.
  std::memcpy(message->payload, payload.data(), std::min(payload.size(), sizeof message->payload));
  message->payload[sizeof message->payload - 1] = 0;
  GuardCallback("CompanionLibrary::signalToHotFolderDialog", [&] { signal(message.get()); });
}

std::string DocumentPath() {
  std::string folder;
  if (!GetPrefsFolder(folder, FolderBase::ApplicationData)) return {};
  // The name is appended directly, so the folder has to end with a separator.
  return folder + kDocumentName;
}

void TakeOptionsPreset(std::int32_t id) {
  // Id 0 is the "none" entry of the preset list: the current options stay in force.
  if (id == 0) return;
  PluginStateBlock& state = PluginState();
  // The record is read into a buffer first, so a failed read leaves the current options whole.
  std::vector<std::uint8_t> data(kOptionsPresetHead + sizeof(OptionsRecord));
  if (!ReadRecord(state.preferencesStore, kOptionsPresetType, id, data.data(),
                  static_cast<std::uint32_t>(data.size()))) {
    return;
  }
  std::memcpy(&state.settings.options, data.data() + kOptionsPresetHead, sizeof(OptionsRecord));
  // The colour set-up takes the new options and therefore has to follow the copy.
  SetUpApplicationColour(state.settings.options);
}

// The frame of the file: the folder's settings set (or the current settings), fitted to it.
void PrepareFrame(const HotFolderRecord& folder, const std::string& outputName) {
  FrameSettings& frame = PluginState().settings.currentSettings;
  // Setting id 0 keeps the current frame settings, which are then only fitted to the file.
  if (folder.settingId != 0) {
    FrameResetContext context = CurrentFrameResetContext();
    context.defaultSettingsSetId = folder.settingId;
    ResetFrameSettings(&frame, true, context);
  }
  // The extent and resolution are those of the current source, so the file must be open before
  // this function is called.
  const SourceImageState& source = CurrentSourceImage();
  PrepareHotFolderFrame(frame, folder, source.ScanExtent(), source.Info().xResolution, outputName);
}

// The folder's automatic adjustment: the file previewed from its own geometry, its frame
// found and adjusted there; a file where nothing is found is written as it is.
void AutoAdjustHotFolderImage() {
  (void)StoreSourcePreviewParams();
  (void)OpenProgress(false, IDS_PROGRESS_AUTO_ADJUST, 0, MainWindowHandle(), false);
  (void)FindFramesOnPrescan(false, true, true);
  CloseProgress();
}

// While a file is processed the progress window stays hidden: its texts and fraction go to
// the companion's dialog.
class ProgressToCompanion {
 public:
  ProgressToCompanion() {
    SetProgressVisible(false);
    SetProgressTextCallback(&Text);
    SetProgressCallback(&Fraction);
  }
  // The callbacks are taken off before the window is shown again, so later progress no longer goes
  // to the companion. The null picture is sent last.
  ~ProgressToCompanion() {
    SetProgressTextCallback(nullptr);
    SetProgressCallback(nullptr);
    SetProgressVisible(true);
    if (const CompanionSignalImage picture = Binding().signalImageToHotFolderDialog) {
      GuardCallback("CompanionLibrary::signalImageToHotFolderDialog", [&] { picture(nullptr); });
    }
  }
  ProgressToCompanion(const ProgressToCompanion&) = delete;
  ProgressToCompanion& operator=(const ProgressToCompanion&) = delete;

 private:
  static void Text(const char* text) {
    const std::string_view line = text != nullptr ? text : "";
    std::vector<std::uint8_t> payload(line.begin(), line.end());
    // The terminator travels with the text as part of the payload.
    payload.push_back(0);
    Signal(HotFolderSignal::ProgressText, payload);
  }
  static void Fraction(float fraction) {
    // The fraction is sent as the raw bytes of a double, not of the float that arrives here.
    const double value = fraction;
    std::uint8_t payload[sizeof value];
    std::memcpy(payload, &value, sizeof value);
    Signal(HotFolderSignal::Progress, payload);
  }
};

bool ProcessFile(const HotFolderFileRun& run) {
  PluginStateBlock& state = PluginState();
  const AlertsSilenced quiet;
  // Taken before the options and the source are changed. Locals are destroyed in reverse order, so
  // progress is given back before this object goes.
  const SavedProcessingState saved;
  const ProgressToCompanion progress;
  TakeOptionsPreset(run.folder->optionId);
  JpegOptions jpeg;
  jpeg.version = run.folder->jpegVersion;
  jpeg.quality = run.folder->jpegQuality;
  jpeg.baseline = run.folder->jpegBaseline;
  jpeg.optimised = run.folder->jpegOptimizeCoding;
  jpeg.progressive = run.folder->jpegProgressive;
  (void)SaveJpegOptions(state.preferencesStore, jpeg);
  if (!OpenSourceImage(run.inputPath, false, MainWindowHandle())) return false;
  PrepareFrame(*run.folder, std::filesystem::path(run.outputPath).filename().string());
  if (run.folder->applyImageAuto != 0) AutoAdjustHotFolderImage();
  // Must live until the file is written: it sets the output location to this run's path, and
  // without that nothing is written.
  const OutputLocationSwap location(state.preferencesStore, run.outputPath);
  if (!location.Pointed()) return false;
  bool cancelled = false;
  const Status written =
      WriteImageFile(run.writer, 1, 1, &cancelled, kImageSizeHint, kDisplaySizeHint, false);
  // A cancelled write counts as a failure even when its status is good.
  return written.IsOk() && !cancelled;
}

// The dialog works on the store, so the folder's options are put there for its duration and the
// earlier ones are saved back afterwards. The dialog's own result is ignored: whatever the store
// then holds is returned. No value comes back only when the options cannot be stored at the start.
std::optional<JpegOptions> RunJpegOptions(HWND owner, const JpegOptions& options) {
  const ResourceFile store = PluginState().preferencesStore;
  const JpegOptions saved = LoadJpegOptions(store);
  if (!SaveJpegOptions(store, options)) return std::nullopt;
  (void)OpenJpegOptionsDialog(owner, store);
  const JpegOptions chosen = LoadJpegOptions(store);
  (void)SaveJpegOptions(store, saved);
  return chosen;
}

void ShowHotFolderHelp(HWND owner) {
  const HelpLink link =
      InitHelpLink(HelpType::Movie, "MovieTintdepot", IDS_HOT_FOLDER_GUIDE, 0, false);
  POINT cursor{};
  GetCursorPos(&cursor);
  ShowHelpMenu(std::span<const HelpLink>(&link, 1), cursor, owner);
}

}  // namespace

void ConnectHotFolders() {
  HotFolderHost host;
  // Looks at the binding at each call, so the companion may be bound or released after this table
  // is installed.
  host.companionAvailable = [] { return Binding().createHotFolderDialog != nullptr; };
  host.hideOwnWindows = HideOwnWindows;
  host.restoreOwnWindows = RestoreOwnWindows;
  host.fillPresets = [](HotFolderState& state) {
    // Both lists are filled the same way and differ in record type and in how the tag is read from
    // the data.
    FillPresetList(state.settingsSets, kSettingsSetType, SettingsSetTag);
    FillPresetList(state.optionPresets, kOptionsPresetType, OptionsPresetTag);
  };
  host.openCompanion = OpenCompanion;
  host.signal = Signal;
  host.documentPath = DocumentPath;
  host.processFile = ProcessFile;
  host.runJpegOptions = RunJpegOptions;
  host.showHelp = ShowHotFolderHelp;
  SetHotFolderHost(std::move(host));
}

}  // namespace vq
