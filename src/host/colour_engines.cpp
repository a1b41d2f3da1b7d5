/*
 * Connects the colour, film, tone and grey engines to the application's options, current source
 * and current image. The state block holds the options and points to the engines of the running
 * start call and to the image's profile decision; most functions look these up anew and do
 * nothing, or return null, when they are absent. Within a start call the film profiles come first,
 * then the chain services that read their curves, and teardown runs the other way.
 * EndStartCallColour either frees everything or hands the film profiles and tone services to the
 * acquisition for the final image.
 */
#include "host/colour_engines.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "color/colour_service.h"
#include "color/colour_space_math.h"
#include "color/colour_state.h"
#include "color/icc_profile_data.h"
#include "color/output_luts.h"
#include "color/resource_ids.h"
#include "color/separation_tables.h"
#include "colorcorrect/colour_options_setup.h"
#include "colorcorrect/current_correction.h"
#include "core/app_folders.h"
#include "host/acquisition_run.h"
#include "host/application_options.h"
#include "host/plugin_state_block.h"
#include "pipeline/assign_profile_dialog.h"
#include "pipeline/chain_services.h"
#include "retouch/region_record.h"
#include "retouch/stored_mask_environment.h"
#include "host/iptc_store_connection.h"
#include "host/print_layout_connection.h"
#include "host/hot_folder_connection.h"
#include "host/job_entry_connection.h"
#include "host/job_run_connection.h"
#include "host/job_add_connection.h"
#include "host/job_manager_connection.h"
#include "host/region_tool_connection.h"
#include "core/file_system.h"
#include "tone/default_negative_profile.h"
#include "tone/film_resources.h"
#include "tone/tone_context.h"
#include "ui/module_resources.h"
#include "ui/owner_state_accessors.h"
#include "ui/small_records.h"
#include "ui/work_folders.h"
#include "pipeline/current_source.h"

namespace vq {
namespace {

constexpr char kSeparationsFolder[] = "Separations\\";

// The host's description of its monitor, into `monitor`; null when the host describes none.
const MonitorDescription* HostMonitor(MonitorDescription& monitor) {
  // A zero first value counts as no description. Otherwise value 0 is the gamma and the following
  // values fill the chromaticities in order.
  const AcquireRecord* const host = PluginState().host;
  if (host == nullptr || host->monitor[0] == 0) return nullptr;
  monitor.gamma = host->monitor[0];
  std::copy(host->monitor + 1, host->monitor + 1 + std::size(monitor.chromaticities),
            monitor.chromaticities);
  return &monitor;
}

// The returned context may point into `monitor`, so the caller's variable must outlive every use
// of the context.
ColourSetupContext ApplicationColourContext(MonitorDescription& monitor) {
  ColourSetupContext context;
  context.monitor = HostMonitor(monitor);
  (void)GetProductDataFolder(context.folders.calibration);
  // Separation profiles lie in the product folder beside the plug-in.
  if (GetProductDataFolder(context.folders.separations, FolderBase::Module)) {
    context.folders.separations += kSeparationsFolder;
  }
  (void)GetCmykProfileFolder(context.folders.outputTables);
  context.folders.defaultOutputTable = LoadModuleString(IDS_DEFAULT_SEPARATION);
  context.calibration = &ApplicationCalibration();
  return context;
}

// The engines of the start call in progress; null outside one.
StartCallColourEngines* CallEngines() { return PluginState().startColourEngines; }

// The start call's film profiles; null outside a start call and before they are made.
FilmProfiles* CurrentFilmProfiles() {
  const StartCallColourEngines* const call = CallEngines();
  return call != nullptr ? call->filmProfiles.get() : nullptr;
}

}  // namespace

// The object registers itself on construction and its destructor clears the pointer
// unconditionally, so only one may be alive at a time.
StartCallColourEngines::StartCallColourEngines() { PluginState().startColourEngines = this; }

StartCallColourEngines::~StartCallColourEngines() { PluginState().startColourEngines = nullptr; }

// The list closes its stores when it goes.
FilmProfiles::FilmProfiles(ResourceFile preferences)
    : list([](std::string& folder) { return GetFilmProfileFolder(folder); }),
      sets(list, preferences),
      curves(sets) {}

It8Calibration& ApplicationCalibration() { return Acquisition().calibration; }

bool InputIsCalibrated(const FrameSettings& frame) {
  const PluginStateBlock& state = PluginState();
  const OptionsRecord& o = state.settings.options;
  const bool transparency = state.transparencyMode != 0;
  switch (InputModeOf(o)) {
    case InputColourMode::Calibration: {
      const SourceImageState& source = CurrentSourceImage();
      // All four conditions are needed: conversion is on, a source is open, its device supports
      // negatives, and the frame has no film profile. Such a frame is reported as uncalibrated
      // even when a calibration is loaded.
      const bool unfilmedNegative = o.Internal_Negative != 0 && source.HasSource() &&
                                    source.DeviceInfo().negativesSupported &&
                                    frame.filmProfile == 0;
      // The acquisition is looked up by pointer so that its absence simply gives false. A profile
      // name in the options is not enough either; the 8-bit table must really exist.
      const It8Calibration* calibration =
          CurrentAcquisition() != nullptr ? &CurrentAcquisition()->calibration : nullptr;
      return !unfilmedNegative && o.CMS_Individual_Profile[0] != '\0' && calibration != nullptr &&
             calibration->lut8 != nullptr;
    }
    case InputColourMode::InputProfile: {
      // The original type selects which of the two input profiles is tested. The length is bounded
      // by the field size because a full field need not end in a zero.
      const auto& profile = transparency ? o.CMS_Profile_Scan_T : o.CMS_Profile_Scan_R;
      return IsInputMatchingActive(transparency) &&
             IsMakerProfile(std::string(profile, strnlen(profile, sizeof profile)));
    }
    default:
      return false;
  }
}

void SetUpApplicationColour(OptionsRecord& options) {
  MonitorDescription monitor{};
  (void)SetUpColourFromOptions(options, ApplicationColourContext(monitor));
  // The film curves follow last, because the set-up above can change the options they are derived
  // from.
  FollowFilmCurveEnvironment(options);
}

void FollowFilmCurveEnvironment(const OptionsRecord& options) {
  FilmCurves* const curves = ApplicationFilmCurves();
  // No curves exist outside a start call; StartFilmProfiles calls this function again once it has
  // made them.
  if (curves == nullptr) return;
  WorkingGammaOptions gammas{options.General_Gamma_R, options.General_Gamma_T,
                             options.General_Gamma_DC};
  const double working = SelectWorkingGamma(gammas, PluginState().transparencyMode != 0,
                                            CurrentSourceImage().IsCameraRaw());
  // A gamma of zero or less is replaced by the default reflective gamma, so the curves receive a
  // chosen gamma only when it is positive.
  curves->SetEnvironment(
      {working > 0.0 ? working : WorkingGammaOptions{}.reflective, UseHighBitPreview()});
}

void ApplyApplicationColourOptions() {
  // The engines go first: the set-up may repair profile names in the options, and the image must
  // be compared with the repaired ones.
  SetUpApplicationColour(PluginState().settings.options);
  ApplyChangedColourSettingsToImage();
}

void SetUpApplicationColourSpaces() {
  MonitorDescription monitor{};
  (void)SetUpWorkingSpace(PluginState().settings.options, ApplicationColourContext(monitor));
}

void RebuildApplicationColourState() {
  MonitorDescription monitor{};
  const OptionsRecord& options = PluginState().settings.options;
  (void)RebuildColourState(options, ApplicationColourContext(monitor).folders);
  // The curves are updated as well, so that they and the colour state work from the same options.
  FollowFilmCurveEnvironment(options);
}

void ReleaseApplicationColour() {
  // The calibration goes with the acquisition's objects.
  FreeSeparationTables();
  FreeOutputLuts();
  (void)ReleaseColourState();
}

// The order counts. The set setting is read for this device before the stores are built, a store
// is selected only once it exists, and the new curves get their gamma and depth at the end, since
// earlier colour set-ups had no curves to update.
void StartFilmProfiles(const DeviceCodes& device) {
  StartCallColourEngines* const call = CallEngines();
  if (call == nullptr) return;
  PluginStateBlock& state = PluginState();
  auto& profiles = call->filmProfiles;
  profiles = std::make_unique<FilmProfiles>(state.preferencesStore);
  profiles->sets.LoadFilmProfileSetSetting(device);
  ModuleFilmResources resources(state.moduleInstance);
  profiles->sets.BuildFilmProfileStores(resources);
  // The stores are now of this version: later starts only check them.
  (void)WriteVersionNumber(state.preferencesStore, kFilmStoresVersion);
  profiles->sets.SelectFilmProfileStore();
  profiles->curves.ForgetLoadedFilmProfile();
  FollowFilmCurveEnvironment(state.settings.options);
}

void StopFilmProfiles() {
  // The tone services hold a pointer to these curves, so StopChainServices has to run before this.
  if (StartCallColourEngines* const call = CallEngines()) call->filmProfiles.reset();
}

FilmProfileSets* ApplicationFilmProfileSets() {
  FilmProfiles* const profiles = CurrentFilmProfiles();
  return profiles != nullptr ? &profiles->sets : nullptr;
}

// The pointer leads into the start call's FilmProfiles. It is null again once EndStartCallColour
// has moved them to the acquisition, although the curves themselves live on there.
FilmCurves* ApplicationFilmCurves() {
  FilmProfiles* const profiles = CurrentFilmProfiles();
  return profiles != nullptr ? &profiles->curves : nullptr;
}

DeviceCodes DeviceCodesOfSource() {
  const ScannerNote& scanner = CurrentSourceImage().Scanner();
  // Codes above the signed range are clamped instead of wrapping: 0xFFFFFFFF becomes 2147483647,
  // not -1.
  const auto code = [](std::uint32_t value) {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(value, INT32_MAX));
  };
  return {code(scanner.deviceKind), code(scanner.model)};
}

std::string FilmMakerNameOfSource() {
  const FilmProfileSets* sets = ApplicationFilmProfileSets();
  return sets != nullptr ? sets->List().MapDeviceToFilmProfileSet(DeviceCodesOfSource())
                         : std::string();
}

void FollowFrameFilmProfileSet(const FrameSettings& frame) {
  FilmProfileSets* sets = ApplicationFilmProfileSets();
  if (sets == nullptr) return;
  const std::uint32_t code = FilmChoiceOf(frame).setCode;
  if (code == 0) return;  // a frame without a set leaves the active one
  // The set is made current before the store is selected, as StartFilmProfiles also settles the
  // set before selecting.
  sets->SetCurrentFilmProfileSet(code);
  sets->SelectFilmProfileStore();
}

}  // namespace vq

namespace vq {

// The result refers to the film curves and calibration as they are now. Made before
// StartFilmProfiles, it would carry null curves.
EngineToneServices MakeApplicationToneServices(ToneServices* others) {
  const bool limitGammaSlope = PluginState().settings.options.Special_Limit_Gammaslope != 0;
  return EngineToneServices(ApplicationFilmCurves(), &ApplicationCalibration().data,
                            limitGammaSlope, others);
}

GreyConversionLayer& ApplicationGreyConversion() { return Acquisition().grey; }

// Without an acquisition there is no layer to ask, and the answer is false.
bool IsGreyLayerActive() {
  const AcquisitionRun* const acquisition = CurrentAcquisition();
  return acquisition != nullptr && acquisition->grey.IsActive();
}

void StartChainServices() {
  StartCallColourEngines* const call = CallEngines();
  if (call == nullptr) return;
  // The tone services live on the heap in the start call because the chain keeps only a plain
  // pointer to them. The film profiles must have been started by now.
  call->toneServices = std::make_unique<EngineToneServices>(MakeApplicationToneServices());
  GreyConversionLayer& layer = ApplicationGreyConversion();
  layer.Build();
  ChainServices services;
  services.tone = call->toneServices.get();
  services.grey = &layer;
  services.calibration = &ApplicationCalibration();
  // Built anew at every start; the finish frees it after the last band.
  RestartColourCorrection();
  services.correction = &CurrentColourCorrection();
  ConnectRegionTools();
  ConnectIptcStores();
  ConnectJobEntries();
  ConnectJobRuns();
  ConnectJobAdding();
  ConnectJobManager();
  ConnectHotFolders();
  ConnectPrintLayout();
  services.masks = &StoredMasks();
  // The services are published last, when every pointer in the record has been filled in.
  SetChainServices(services);
}

void StopChainServices() {
  // The chain is emptied before the tone services are freed, so it is never left pointing at a
  // deleted object.
  SetChainServices({});
  if (StartCallColourEngines* const call = CallEngines()) call->toneServices.reset();
}

void EndStartCallColour() {
  AcquisitionRun* const acquisition = CurrentAcquisition();
  // Without an open final image no bands remain to be read, so everything goes now, users before
  // what they use: chain services, film profiles, then tables and colour state.
  if (acquisition == nullptr || !acquisition->finalImage.IsOpen()) {
    StopChainServices();
    StopFilmProfiles();
    ReleaseApplicationColour();
    return;
  }
  if (StartCallColourEngines* const call = CallEngines()) {
    // Moving the owners does not move the objects, so the pointers that the chain and the tone
    // services hold stay valid after the start call's own members are empty.
    acquisition->filmProfiles = std::move(call->filmProfiles);
    acquisition->toneServices = std::move(call->toneServices);
  }
}

}  // namespace vq

namespace vq {
namespace {

template <std::size_t N>
std::string OptionText(const char (&field)[N]) {
  // Reads at most N characters: a four-character field filled with "abcd" and no zero gives "abcd"
  // and nothing from the next field.
  return std::string(field, strnlen(field, N));
}

}  // namespace

ImageColourSettings* CurrentImageColourSettings() { return PluginState().imageColour; }

void CreateImageColourSettings(const std::string& path, std::vector<std::uint8_t> embeddedProfile) {
  // The new settings are complete before the old ones are deleted, so the state block never points
  // at a half-prepared decision.
  auto settings = std::make_unique<ImageColourSettings>(path);
  settings->SetEmbeddedProfile(std::move(embeddedProfile));
  DeleteImageColourSettings();
  // The state block owns the object through a plain pointer from here on, and
  // DeleteImageColourSettings is its counterpart.
  PluginState().imageColour = settings.release();
  // A camera image has a working gamma of its own.
  FollowFilmCurveEnvironment(PluginState().settings.options);
}

// The pointer is cleared before the object is destroyed, and deleting null does nothing, so
// repeated calls are harmless.
void DeleteImageColourSettings() { delete std::exchange(PluginState().imageColour, nullptr); }

std::string CurrentImageXmlPath() {
  std::string folder;
  (void)GetPrefsFolder(folder, FolderBase::ApplicationData);
  return folder + "CurrentImage.xml";
}

namespace {

// ApplyChangedColourSettingsToImage compares the same four values through AssignedFrom. A value
// added here must be added there too, or its change goes unnoticed.
void AssignFromOptions(ImageColourSettings& image, const OptionsRecord& o) {
  image.AssignImageProfiles(InputModeOf(o), OptionText(o.CMS_Profile_Scan_R),
                            OptionText(o.CMS_Profile_Internal), o.CMS_Rendering_Intent);
}

}  // namespace

bool ApplyColourSettingsToImage() {
  ImageColourSettings* image = CurrentImageColourSettings();
  // With no image open an empty decision is saved, so the file does not go on describing an
  // earlier image.
  if (image == nullptr) return SaveEmptyCurrentImageXml(CurrentImageXmlPath());
  AssignFromOptions(*image, PluginState().settings.options);
  return image->SaveCurrentImageXml(CurrentImageXmlPath());
}

void ApplyChangedColourSettingsToImage() {
  const ImageColourSettings* image = CurrentImageColourSettings();
  const OptionsRecord& o = PluginState().settings.options;
  // Only an open image with an unchanged input choice is skipped. With no image the call goes on,
  // and the empty decision is written.
  if (image != nullptr &&
      image->AssignedFrom(InputModeOf(o), OptionText(o.CMS_Profile_Scan_R),
                          OptionText(o.CMS_Profile_Internal), o.CMS_Rendering_Intent)) {
    return;
  }
  (void)ApplyColourSettingsToImage();
}

void StartImageColourDecision(const std::string& path, std::vector<std::uint8_t> embeddedProfile,
                              bool ask, HWND owner) {
  CreateImageColourSettings(path, std::move(embeddedProfile));
  ImageColourSettings& image = *CurrentImageColourSettings();
  OptionsRecord& options = PluginState().settings.options;
  // The options' profiles are assigned first as the starting point; a decision loaded from the
  // file for this image then takes precedence over them.
  AssignFromOptions(image, options);
  (void)image.LoadCurrentImageXml(CurrentImageXmlPath());
  // Without the question nothing is written here, neither the image's decision nor the options.
  if (!ask) return;
  RunAssignProfile(owner, &image, options, CurrentImageXmlPath());
  // The answer is remembered with the options.
  (void)SaveRunApplicationOptions();
}

TransformHandle CurrentImageInputTransform(const OptionsRecord& options, bool transparency) {
  // The image's own pair wins as soon as it is ready, whatever the input mode. The handle is
  // borrowed in both cases and must not be freed by the caller.
  if (ImageColourSettings* image = CurrentImageColourSettings();
      image != nullptr && image->ProfilePair().IsReady()) {
    return image->ProfilePair().GetForward();
  }
  if (InputModeOf(options) != InputColourMode::InputProfile ||
      !IsInputMatchingActive(transparency)) {
    return nullptr;
  }
  const ColourState& colour = GlobalColourState();
  const StateTransform which =
      transparency ? StateTransform::TransparencyToInternal : StateTransform::ReflectiveToInternal;
  return colour.transforms[static_cast<int>(which)].get();
}

// Each missing piece, from the option down to a profile that fails to open, ends in an empty
// transform, so callers must test the result.
UniqueTransform DefaultNegativeTransform(const FrameSettings& frame, const OptionsRecord& options,
                                         bool deepSource) {
  const std::string internal = OptionText(options.CMS_Profile_Internal);
  if (options.Internal_Negative == 0 || !deepSource || internal.empty() || !IsColorSystemLoaded())
    return {};
  DefaultNegativeProfileSource source;
  // Outside a start call no list is open; the rows alone tell the film's make.
  std::optional<FilmProfileList> rowsOnly;
  if (const FilmProfileSets* sets = ApplicationFilmProfileSets()) {
    source.list = &sets->List();
  } else {
    // The folder callback always fails, so this temporary list finds no folder of stores. It sits
    // in the optional outside the branch because `source` keeps a pointer to it until the search
    // is done.
    source.list = &rowsOnly.emplace([](std::string&) { return false; });
  }
  // A failed lookup may leave text behind; clearing it makes the search see no folder.
  if (!GetProfilesFolder(source.profilesFolder)) source.profilesFolder.clear();
  source.exists = [](const std::string& path) { return PathExists(path); };
  const std::optional<std::string> path =
      FindDefaultNegativeProfile(false, FilmChoiceOf(frame).setCode, source);
  if (!path) return {};
  const Result<UniqueProfile> film = OpenProfile(FileProfileRecord(*path), false);
  const Result<UniqueProfile> working = OpenProfile(FileProfileRecord(internal), false);
  if (!film || !working) return {};
  // The film's profile is the source and the working space the destination; swapping them would
  // reverse the conversion.
  Result<UniqueTransform> made = CreateProfileTransform(film->get(), working->get(), false);
  return made ? std::move(made).Value() : UniqueTransform{};
}

// Unlike CurrentImageInputTransform, this fills in the image's transform and the input profile's
// transform independently, so both can be set at once. Parts that don't apply stay at their
// defaults.
SampleCorrectionEngines ApplicationSampleCorrection(bool transparency) {
  SampleCorrectionEngines engines;
  if (ImageColourSettings* image = CurrentImageColourSettings();
      image != nullptr && image->ProfilePair().IsReady()) {
    engines.imageTransform = image->ProfilePair().GetForward();
  }
  if (IsInputMatchingActive(transparency)) {
    const StateTransform which = transparency ? StateTransform::TransparencyToInternal
                                              : StateTransform::ReflectiveToInternal;
    engines.inputProfileTransform = GlobalColourState().transforms[static_cast<int>(which)].get();
  }
  // The table is borrowed and is null while no calibration is loaded.
  engines.calibration = ApplicationCalibration().lut8.get();
  engines.masks = CurrentChainServices().masks;
  engines.grey = ChainGreyServices();
  // The callback captures nothing, so it stays valid when the engines are copied or outlive this
  // call.
  engines.redEyeMask = [](std::string_view regionName, const MaskPlacement& placement,
                          const FeatherParameters& parameters) {
    return CreateFeatheredSelectionMask(regionName, kRedEyeRecordType, placement, parameters);
  };
  return engines;
}

bool CurrentImageOutputIsGrey() {
  constexpr std::uint32_t kGreySpace = 0x47524159;  // 'GRAY'
  ImageColourSettings* image = CurrentImageColourSettings();
  ProfileHeader header{};
  // The tests run left to right: the pair is used only when ready, and the colour space is
  // compared only after the header has been read successfully.
  return image != nullptr && image->ProfilePair().IsReady() &&
         image->ProfilePair().GetDestination().GetHeader(header) && header.colorSpace == kGreySpace;
}

}  // namespace vq
