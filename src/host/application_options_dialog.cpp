#include "host/application_options_dialog.h"

#include <cstring>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>

#include "color/calibration_combo.h"
#include "color/colour_options.h"
#include "color/colour_service.h"
#include "color/profile_refs.h"
#include "color/profile_source.h"
#include "pipeline/assign_profile_dialog.h"
#include "pipeline/image_colour_settings.h"
#include "ui/work_folders.h"

#include "core/app_folders.h"
#include "host/application_options.h"
#include "host/colour_engines.h"
#include "host/main_window_state.h"
#include "host/output_colour_model.h"
#include "host/plugin_state_block.h"
#include "host/settings_stores.h"
#include "pipeline/current_source.h"
#include "host/source_entry_selection.h"
#include "pipeline/source_device.h"
#include "prefs/options_dialog.h"
#include "prefs/resource_ids.h"
#include "color/output_combo.h"
#include "color/output_luts.h"
#include "host/help_index.h"
#include "host/help_system.h"
#include "host/web_services.h"
#include "host/welcome_dialog.h"
#include "jobs/job_manager.h"
#include "ui/host_signature.h"

namespace vq {
namespace {

// The dialog edits a copy beside the state block; each change it reports goes into the
// block, the colour engines are set up from it, and what they repaired comes back.
void CommitAndSetUpColour() {
  CommitEditedApplicationOptions();
  ApplyApplicationColourOptions();
  (void)EditedApplicationOptions();
}

constexpr std::uint32_t kSigScanner = 0x73636E72;  // 'scnr'
constexpr std::uint32_t kSigMonitor = 0x6D6E7472;  // 'mntr'
constexpr std::uint32_t kSigPrinter = 0x70727472;  // 'prtr'
constexpr std::uint32_t kSigRgb = 0x52474220;      // 'RGB '
constexpr std::uint32_t kSigGrey = 0x47524159;     // 'GRAY'

// The profiles of the system colour folder, read the first time the options are shown.
struct ColourFolderProfiles {
  NamePairListPtr input, monitor, grey, output;
};

// The profiles of the colour folder, read for each opening of the dialog, which keeps them.
ColourFolderProfiles ReadFolderProfiles(const OptionsDeviceOffers& device) {
  ColourFolderProfiles read;
  if (!IsColorSystemLoaded()) return read;
  constexpr std::uint32_t both = kFilterDeviceClass | kFilterColourSpace;
  if (device.reflectiveMedia || device.transparentMedia)
    read.input.reset(ListColorDirectoryProfiles(kSigScanner, kSigRgb, both, nullptr));
  read.monitor.reset(ListColorDirectoryProfiles(kSigMonitor, kSigRgb, both, nullptr));
  read.grey.reset(ListColorDirectoryProfiles(0, kSigGrey, kFilterColourSpace, nullptr));
  read.output.reset(ListColorDirectoryProfiles(kSigPrinter, 0, kFilterDeviceClass, nullptr));
  return read;
}

std::string Description(ColorProfileRef& profile) {
  std::string text;
  if (profile.IsValid()) profile.GetDescription(text);
  return text;
}

std::string EmbeddedProfileName() {
  ImageColourSettings* image = CurrentImageColourSettings();
  return image != nullptr ? Description(image->EmbeddedProfile()) : std::string();
}

// The description of the profile that output made with `o` embeds, else its file name.
std::string ProfileToEmbed(const OptionsRecord& o, bool transparency) {
  ProfileSourceFacts facts;
  std::string tableFolder;
  (void)GetCmykProfileFolder(tableFolder);
  FillProfileSourceOptions(o, transparency, tableFolder, facts);
  std::string path;
  if (!GetProfilePathByKind(facts, path) || path.empty()) {
    // Passing the embedded profile through untouched embeds it again.
    const bool passThrough = InputModeOf(o) == InputColourMode::EmbeddedProfile &&
                             OutputModeOf(o) == OutputColourMode::Rgb;
    return passThrough ? EmbeddedProfileName() : std::string();
  }
  ColorProfileRef profile;
  profile.SetFile(path.c_str());
  std::string text = Description(profile);
  return text.empty() ? std::filesystem::path(path).filename().string() : text;
}

bool CanAssignImageProfile(const OptionsRecord& o) {
  ImageColourSettings* image = CurrentImageColourSettings();
  return image != nullptr && CheckEmbeddedProfile(image, o).Any();
}

void AssignImageProfile(HWND owner, OptionsRecord& live) {
  RunAssignProfile(owner, CurrentImageColourSettings(), live, CurrentImageXmlPath());
}

OptionsColourMatching ColourMatching(const ColourFolderProfiles& lists, bool transparency) {
  OptionsColourMatching colour;
  if (!IsColorSystemLoaded()) return colour;
  colour.available = true;
  colour.inputProfiles = lists.input.get();
  colour.monitorProfiles = lists.monitor.get();
  colour.greyProfiles = lists.grey.get();
  colour.outputProfiles = lists.output.get();
  colour.embeddedProfileName = EmbeddedProfileName;
  colour.profileToEmbed = [transparency](const OptionsRecord& o) {
    return ProfileToEmbed(o, transparency);
  };
  colour.imageAssignment = [] {
    ImageColourSettings* image = CurrentImageColourSettings();
    return image != nullptr ? static_cast<int>(image->Assignment()) : 0;
  };
  colour.imageProfileName = [] {
    ImageColourSettings* image = CurrentImageColourSettings();
    return image != nullptr ? Description(image->ProfilePair().GetSource()) : std::string();
  };
  colour.canAssignImageProfile = CanAssignImageProfile;
  colour.outputIsRgb = OutputIsRgb;
  colour.assignImageProfile = AssignImageProfile;
  colour.applyToImage = [](HWND owner, OptionsRecord& live) {
    // The current image takes the block's options, so the edits go there first.
    CommitEditedApplicationOptions();
    (void)ApplyColourSettingsToImage();
    AssignImageProfile(owner, live);
  };
  return colour;
}

OptionsDeviceOffers ImageFileOffers() {
  OptionsDeviceOffers offers;
  // An image file is a reflective original of one kind, read at its own resolution; its
  // input is matched through a profile whenever colour management is there.
  offers.reflectiveMedia = true;
  offers.inputMatching = IsColorSystemLoaded();
  return offers;
}

std::string OutputTableFolder() {
  std::string folder;
  (void)GetCmykProfileFolder(folder);
  return folder;
}

// The Table CMYK combo lists the table-driven folder's tables and profiles and the colour
// folder's CMYK printer profiles.
void OfferOutputTables(OptionsColourMatching& colour) {
  colour.fillOutputTables = [](HWND page, int item) {
    FillOutputCombo(page, item, OutputTableFolder());
  };
  colour.outputTableName = [](int position) {
    return OutputComboStoredName(position, OutputTableFolder());
  };
  colour.selectOutputTable = [](HWND page, int item, const std::string& stored) {
    SelectOutputComboEntry(page, item, stored, OutputTableFolder());
  };
  colour.loadOutputTables = [](const std::string& stored) {
    if (LoadOutputLuts(OutputTableFolder(), stored)) return true;
    FreeOutputLuts();
    return false;
  };
}

// The "Calibration Profile" combo lists the calibration files of the product data folder, read
// once while the main window lasts (at each opening without one); a chosen one is read into
// the calibration the runs go through.
void OfferCalibrationFiles(OptionsCalibrationFiles& files) {
  files.fill = [](HWND page, int item, char* stored, std::size_t capacity) {
    std::string folder;
    (void)GetProductDataFolder(folder);
    CalibrationFileList unkept;
    MainWindowSession* const run = RunningMainWindow();
    ListCalibrationFiles(page, item, run != nullptr ? run->calibrationFiles : unkept, folder,
                         stored, capacity);
  };
  files.load = [](const std::string& name) {
    std::string folder;
    (void)GetProductDataFolder(folder);
    It8Calibration& calibration = ApplicationCalibration();
    if (!calibration.lut8) InitCalibration(&calibration, folder, "");
    return LoadCalibration(&calibration, folder, name);
  };
}

// The settings beside the options that the pages change: the current frame and the
// defaults of new frames, as they were at opening and at the last Apply.
struct FrameCopies {
  FrameSettings current;
  FrameSettings defaults;
};
FrameCopies TakeFrameCopies() {
  return {MainCurrentFrame(), PluginState().settings.defaultSettings};
}
bool SameFrameCopies(const FrameCopies& a, const FrameCopies& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

struct FrameSnapshots {
  FrameCopies open = TakeFrameCopies();
  FrameCopies applied = open;
};

OptionsSettingsSnapshots SnapshotsOf(FrameSnapshots& kept) {
  OptionsSettingsSnapshots snapshots;
  snapshots.differ = [&kept](bool sinceApply) {
    return !SameFrameCopies(TakeFrameCopies(), sinceApply ? kept.applied : kept.open);
  };
  snapshots.restoreOpen = [&kept] {
    MainCurrentFrame() = kept.open.current;
    PluginState().settings.defaultSettings = kept.open.defaults;
  };
  snapshots.renewApply = [&kept] { kept.applied = TakeFrameCopies(); };
  return snapshots;
}

// The page's instruction movie, offered from its help bitmap; a movie that is not installed
// says where to get it.
void ShowOptionsMovie(HWND page, OptionsPageMovie movie) {
  static constexpr const char* kMovies[] = {"MovieOptionGeneral", "MovieOptionAuto",
                                            "MovieOptionCMS"};
  constexpr std::int32_t kFirstMovieFileName = 585;  // "Option General Guide.mov", ...
  const int index = static_cast<int>(movie);
  if (index < 0 || index >= static_cast<int>(std::size(kMovies))) return;
  const HelpLink link =
      InitHelpLink(HelpType::Movie, kMovies[index], kFirstMovieFileName + index, 0, true);
  ShowHelpMenuAtCursor(std::span<const HelpLink>(&link, 1), page);
}

// A new internal profile, and the choice of Lab output, set the working space up again at
// once; the rest of the colour set-up waits for Apply or OK.
bool ChangesColourSpaces(int item, const OptionsRecord& o) {
  return item == IDC_CMS_INTERNAL ||
         (item == IDC_CMS_OUTPUT && OutputModeOf(o) == OutputColourMode::Lab);
}

}  // namespace

std::int32_t OptionPresetDeviceKind(std::int32_t entryKind, std::int16_t selectedIndex) {
  if (selectedIndex < 1) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(entryKind & 0xFFFF));
}

bool RunApplicationOptionsDialog(HWND owner, bool editingJob,
                                 const OptionsDialogFollowUps& followUps) {
  if (!ApplicationOptionsKept()) return false;
  const PluginStateBlock& state = PluginState();
  const SourceImageState& source = CurrentSourceImage();
  OptionsDialogContext context;
  context.state = &EditedApplicationOptions();
  context.env = &ApplicationOptionsEnvironment();
  context.device = ImageFileOffers();
  context.transparencyMode = state.transparencyMode != 0;
  context.cameraMode = source.HasSource() && source.IsCameraRaw();
  context.ownHostApplication = state.host != nullptr && IsOwnHostApplication(state.host->hostSig);
  context.editingJob = editingJob;
  const ColourFolderProfiles lists = ReadFolderProfiles(context.device);
  context.colour = ColourMatching(lists, context.transparencyMode);
  OfferOutputTables(context.colour);
  OfferCalibrationFiles(context.calibration);
  context.hostDisplayPixels = state.host != nullptr && state.host->displayPixels != nullptr;
  context.helpBitmap = state.dialogBitmap;
  context.showHelpMovie = ShowOptionsMovie;
  context.showWelcome = [] {
    // The stored answer goes, so that the companion asks again; the screen shows now.
    (void)CheckWelcomeShown(PluginState().preferencesStore, true);
    ShowWelcome(true);
  };
  FrameSnapshots frames;
  context.settings = SnapshotsOf(frames);
  context.onOptionEdited = [&followUps](int item) {
    CommitEditedApplicationOptions();
    if (ChangesColourSpaces(item, PluginState().settings.options)) {
      SetUpApplicationColourSpaces();
      (void)EditedApplicationOptions();  // the working space's values come back
    }
    if (followUps.optionEdited) followUps.optionEdited(item);
  };
  if (const DeviceEntry* entry = SelectedDeviceEntry()) {
    context.deviceKind = OptionPresetDeviceKind(entry->kind, state.selectedDeviceIndex);
  }
  context.onOptionsApplied = [&followUps] {
    CommitAndSetUpColour();
    if (followUps.optionsApplied) followUps.optionsApplied();
  };
  context.onPrescanRequested = [&followUps] {
    CommitEditedApplicationOptions();
    // The changed options outdate the cached previews of every listed image, not only this one's.
    if (PreviewContext* const preview = RunningPreview()) {
      DeleteAllEntryPreviewCaches(*preview, ListedSourceCacheNames(), true, true);
    }
    if (followUps.prescanRequested) followUps.prescanRequested();
  };
  const OptionsDialogResult result = RunOptionsDialog(owner, context);
  if (result == OptionsDialogResult::Busy || result == OptionsDialogResult::Failed) return false;
  // OK keeps the edits, Cancel has put the opening options back: either way the block and
  // the colour engines take the dialog's last state.
  CommitAndSetUpColour();
  RefreshJobThumbnails();
  if (followUps.optionsApplied) followUps.optionsApplied();
  return true;
}

}  // namespace vq
