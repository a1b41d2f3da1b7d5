/*
 * Loads the application options in layers and saves them again, with OptionsEnvironment supplying
 * the host, the device and the stores. A load writes the built-in defaults, lays device and host
 * defaults over them, then the options document, and lets CorrectLoadedOptions settle what
 * conflicts. Later layers overwrite earlier ones, so the order of the calls decides which value
 * wins. A reset deletes the stored options and runs the same load.
 */
#include "prefs/application_defaults.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "core/file_replacement.h"
#include "prefs/option_table.h"
#include "prefs/options_document.h"
#include "prefs/xml_document.h"
#include "ui/host_signature.h"

namespace vq {
namespace {

constexpr const char* kFallbackScratchFolder = "C:\\";
constexpr double kGreyRed = 0.3, kGreyGreen = 0.59, kGreyBlue = 0.11;

// Cuts the text to N - 1 bytes so that the zero fill leaves a terminator: with N = 4, "abcdef" is
// stored as "abc" and a zero byte. The fill also clears the rest of a longer old text.
template <std::size_t N>
void SetText(char (&field)[N], const std::string& text) {
  const std::size_t count = text.size() < N ? text.size() : N - 1;
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), count);
}

std::int32_t SaveModeRecordId(const OptionsEnvironment& env) {
  return IsOwnHostApplication(env.hostSignature) ? kSaveModeIdOwnHost : kSaveModeIdOtherHost;
}

// Reads a record only when it has exactly the expected size.
bool ReadExactRecord(ResourceFile store, FourCC type, std::int32_t id, void* target,
                     std::uint32_t size) {
  std::uint32_t stored = 0;
  // The size is compared before anything is read, so a record of another size leaves the target as
  // the caller prepared it.
  if (store.IsNull() || !GetRecordSize(store, type, id, &stored) || stored != size) return false;
  return ReadRecord(store, type, id, target, size);
}

// Adding over a record of the same type and id replaces it only once the new one is
// stored, so a failed write keeps the old record.
bool ReplaceRecord(ResourceFile store, FourCC type, std::int32_t id, const void* data,
                   std::uint32_t size, const char* name) {
  // A null store counts as success, so running without one does not make a save report failure.
  return store.IsNull() || AddRecord(store, type, id, data, size, name);
}

std::string ScratchFolder(const OptionsEnvironment& env) {
  return env.temporaryFolder.empty() ? std::string(kFallbackScratchFolder) : env.temporaryFolder;
}

// The working space of a first start: Adobe RGB (1998) when the colour folder has it.
void NameFirstWorkingSpace(OptionsRecord& o, const OptionsEnvironment& env) {
  if (o.CMS_Profile_Internal[0] != '\0' || !env.findMonitorProfile) return;
  for (const char* name : {"AdobeRGB1998.icm", "AdobeRGB1998.icc"}) {
    const std::string path = env.findMonitorProfile(name);
    // A path that would not fit with its terminator is skipped, since SetText would cut it and
    // name a different file.
    if (path.empty() || path.size() >= sizeof o.CMS_Profile_Internal) continue;
    SetText(o.CMS_Profile_Internal, path);
    return;
  }
}

// Options stored by an earlier run: the 'DFLT' record or the document of that name.
bool HasStoredOptions(const OptionsEnvironment& env, bool documentFound) {
  std::int32_t id = 0;
  return documentFound ||
         (!env.store.IsNull() && GetIndRecordId(env.store, kDefaultOptionsRecordType, 1, &id));
}

void ApplyContextDefaults(OptionsRecord& o, const OptionsEnvironment& env, bool firstStart) {
  const std::uint8_t saveToFile = IsOwnHostApplication(env.hostSignature) ? 1 : 0;
  o.SaveFile_To_File = saveToFile;
  o.SaveFile_ToFile_Saved = saveToFile;
  o.Special_Fast_Scan = env.device.fastScan;
  o.Special_Fast_Prescan = env.device.fastPrescan;
  o.Special_Colour_Filter = env.device.colourFilter;
  o.Special_Lamp_Lighness_Main = env.device.lampMain;
  o.Special_Lamp_Lighness_Red = env.device.lampRed;
  o.Special_Lamp_Lighness_Green = env.device.lampGreen;
  o.Special_Lamp_Lighness_Blue = env.device.lampBlue;
  o.Special_AF_Prescan_Off = env.device.autofocusPrescanOff;
  o.Auto_Lamp_Off_Active = env.device.lampOff;
  o.Internal_Negative = env.negativeFilm;
  std::memcpy(o.LevelPairs, env.device.levelBytes, sizeof o.LevelPairs);
  SetText(o.Special_Album_Folder, env.defaultAlbumFolder);
  SetText(o.General_Scratch_Disk, ScratchFolder(env));
  // The profile must be named before the monitor mode is chosen: without host property procedures,
  // a loaded colour library and a non-empty CMS_Profile_Internal select MonitorProfile.
  if (firstStart) NameFirstWorkingSpace(o, env);
  if (env.hostPropertyProcs)
    SetMonitorMode(o, MonitorColourMode::ThroughHost);
  else
    SetMonitorMode(o, env.colourLibraryLoaded && o.CMS_Profile_Internal[0]
                          ? MonitorColourMode::MonitorProfile
                          : MonitorColourMode::None);
}

}  // namespace

GreyLightnessDefaults DefaultGreyLightness() {
  GreyLightnessDefaults grey{};
  grey.version = 2;
  grey.redWeight = kGreyRed;
  grey.greenWeight = kGreyGreen;
  grey.blueWeight = kGreyBlue;
  return grey;
}

void CorrectGreyLightness(GreyLightnessDefaults& grey) {
  const double weights[] = {grey.blueWeight, grey.greenWeight, grey.redWeight};
  bool usable = true;
  double sum = 0;
  for (double w : weights) {
    usable = usable && std::isfinite(w) && w >= 0;
    sum += w;
  }
  // One bad weight replaces all three: 0.3, 0.59 and 0.12 sum to 1.01 and are reset, while three
  // times 0.3333333 misses 1 by only 0.0000001 and stays. Weights of 1.2, -0.1 and -0.1 sum to 1
  // but fail the sign test.
  if (!usable || !(std::fabs(sum - 1.0) <= kGreyWeightSumTolerance)) {
    grey.redWeight = kGreyRed;
    grey.greenWeight = kGreyGreen;
    grey.blueWeight = kGreyBlue;
  }
  grey.runHandleA = 0;
  grey.runHandleB = 0;
}

std::string DefaultOptionsDocumentPath(const OptionsEnvironment& env) {
  return XpfDocumentPath(env.prefsFolder, env.storeFileName, kOptionsDocumentName);
}

void CorrectLoadedOptions(OptionsRecord& o, const OptionsEnvironment& env) {
  // Ranges, replacements and zero values of the option table; texts are terminated.
  for (const OptionDescriptor& option : OptionTable()) (void)LimitOption(o, option);

  // The save mode comes from its own record, which beats the document.
  const std::uint8_t saveToFile = IsOwnHostApplication(env.hostSignature) ? 1 : 0;
  // These values stand when the record is missing or has another size: no batch, and saving to
  // file only in the own host.
  o.SaveFile_Batch = 0;
  o.SaveFile_To_File = saveToFile;
  std::uint8_t saveMode[2] = {};
  if (ReadExactRecord(env.store, kSaveModeRecordType, SaveModeRecordId(env), saveMode, 2)) {
    o.SaveFile_Batch = saveMode[0];
    o.SaveFile_To_File = saveMode[1];
  }
  // The own host saves to file whatever its record says: a stored pair 1, 0 gives batch on and
  // to-file on there, while another host keeps to-file off.
  if (IsOwnHostApplication(env.hostSignature)) o.SaveFile_To_File = 1;

  const std::string scratch(o.General_Scratch_Disk);
  if (scratch.empty() || !env.folderExists || !env.folderExists(scratch))
    SetText(o.General_Scratch_Disk, ScratchFolder(env));

  if (o.CMS_Profile_Kodachrome[0] == '\0') o.Internal_Kodachrome = 0;
  const bool internalProfile = env.colourLibraryLoaded && o.CMS_Profile_Internal[0];
  // The two monitor tests must run in this order, because the second checks what the first chose.
  // With no host procedures, a loaded library and an empty CMS_Profile_Internal, ThroughHost first
  // becomes MonitorProfile and then None.
  if (MonitorModeOf(o) == MonitorColourMode::ThroughHost && !env.hostPropertyProcs)
    SetMonitorMode(
        o, env.colourLibraryLoaded ? MonitorColourMode::MonitorProfile : MonitorColourMode::None);
  if (MonitorModeOf(o) == MonitorColourMode::MonitorProfile && !internalProfile)
    SetMonitorMode(
        o, env.hostPropertyProcs ? MonitorColourMode::ThroughHost : MonitorColourMode::None);
  if (InputModeOf(o) == InputColourMode::EmbeddedProfile && !internalProfile)
    SetInputMode(o, InputColourMode::None);
  if (IsHostPPUB(env.hostSignature) &&
      (OutputModeOf(o) == OutputColourMode::Lab || OutputModeOf(o) == OutputColourMode::TableCmyk))
    SetOutputMode(o, OutputColourMode::Rgb);
  if (!env.colourLibraryLoaded) {
    if (InputModeOf(o) == InputColourMode::InputProfile ||
        InputModeOf(o) == InputColourMode::EmbeddedProfile)
      SetInputMode(o, InputColourMode::None);
    if (OutputModeOf(o) == OutputColourMode::ColourMatching) {
      SetOutputMode(o, OutputColourMode::Rgb);
      o.General_Colour_Model_RGBModel = 1;
    }
    o.CMS_Embed_Profile = 0;
  }
  if (o.Special_Prescan_Monochrome && ColourFilterOf(o) == ColourFilter::White)
    SetColourFilter(o, ColourFilter::Green);
  // Zero is replaced in Internal_Range[1] but kept in Internal_Target[1]; above the limit both are
  // cut, so 300 becomes 255.
  if (o.Internal_Range[1] == 0 || o.Internal_Range[1] > 255) o.Internal_Range[1] = 255;
  if (o.Internal_Target[1] > 255) o.Internal_Target[1] = 255;
  // The hook gets options that are already corrected and has the last word; the separation
  // fallback below applies only without it.
  if (env.setUpColour) {
    env.setUpColour(o);
    return;
  }
  // Separation output needs its profile, which only the colour engines read.
  if (OutputModeOf(o) == OutputColourMode::Separation || o.CMS_Separation_On) {
    if (OutputModeOf(o) == OutputColourMode::Separation) SetOutputMode(o, OutputColourMode::Rgb);
    o.General_Colour_Model_RGBModel = 1;
    o.CMS_Separation_On = 0;
    std::memset(o.CMS_CMYK_Tab, 0, sizeof o.CMS_CMYK_Tab);
  }
}

// activePoints gets no default here: without a record of exactly 7 bytes it keeps what the caller
// left in the state.
void LoadApplicationDefaults(ApplicationOptions& state, const OptionsEnvironment& env) {
  (void)ReadExactRecord(env.store, kActivePointsRecordType, kSideRecordId, state.activePoints,
                        kActivePointCount);
  state.colourBalanceGear = 1;
  (void)ReadExactRecord(env.store, kColourGearRecordType, kSideRecordId, &state.colourBalanceGear,
                        sizeof state.colourBalanceGear);

  PrefXmlDocument document;
  const std::string path = DefaultOptionsDocumentPath(env);
  // Any result but NotFound counts as found, so a document that exists but fails to load still
  // marks an earlier run, and no first working space is named.
  const bool documentFound = document.LoadXmlDocument(path.c_str()).Code() != StatusCode::NotFound;

  OptionsRecord& o = state.options;
  ApplyBuiltInDefaults(o);
  ApplyContextDefaults(o, env, !HasStoredOptions(env, documentFound));
  std::memset(o.processRunState, 0, sizeof o.processRunState);
  if (documentFound) (void)ReadPreferencesDocument(document, o);
  // Cleared after the document is read, so a stored value cannot carry this mode into a new run.
  o.Internal_IsInVVXQDMode = 0;
  CorrectLoadedOptions(o, env);
  if (env.applyDevelopSettings) env.applyDevelopSettings();

  state.grey = DefaultGreyLightness();
  (void)ReadExactRecord(env.store, kGreyLightnessRecordType, kGreyLightnessRecordId, &state.grey,
                        sizeof state.grey);
  CorrectGreyLightness(state.grey);
}

bool SaveApplicationDefaults(ApplicationOptions& state, const OptionsEnvironment& env) {
  OptionsRecord& o = state.options;
  const std::uint8_t saveMode[2] = {o.SaveFile_Batch, o.SaveFile_To_File};
  // The later steps make their call first and combine it with saved second, so an earlier failure
  // is remembered but does not short-circuit the remaining writes.
  bool saved =
      ReplaceRecord(env.store, kSaveModeRecordType, SaveModeRecordId(env), saveMode, 2, "");
  if (env.storeDevelopSettings) env.storeDevelopSettings();
  saved = ReplaceRecord(env.store, kActivePointsRecordType, kSideRecordId, state.activePoints,
                        kActivePointCount, "ActivePoints") &&
          saved;
  saved = ReplaceRecord(env.store, kColourGearRecordType, kSideRecordId, &state.colourBalanceGear,
                        sizeof state.colourBalanceGear, "ColBalGear") &&
          saved;
  // Outside album saving the current mode becomes the remembered one before the options are
  // written; during album saving the remembered pair stays untouched.
  if (o.SaveFile_To_Album == 0) {
    o.SaveFile_Batch_Saved = o.SaveFile_Batch;
    o.SaveFile_ToFile_Saved = o.SaveFile_To_File;
  }

  PrefXmlDocument document;
  const std::string path = DefaultOptionsDocumentPath(env);
  saved = WritePreferencesDocument(document, &o).IsOk() &&
          document.WriteXmlDocumentFile(path.c_str()).IsOk() && saved;

  // The tail starts without a separator, so the folder must end in a backslash; the file gets the
  // bare text, with no terminator or line end.
  const std::string albums = std::string(o.Special_Album_Folder) + kAlbumPathTail;
  const std::string albumFile = env.prefsFolder + kAlbumPathFileName;
  saved = ReplaceFileContents(
              albumFile.c_str(),
              std::span(reinterpret_cast<const unsigned char*>(albums.data()), albums.size()))
              .IsOk() &&
          saved;

  // The handles are zeroed in a copy, so the live state keeps its own.
  GreyLightnessDefaults stored = state.grey;
  stored.runHandleA = 0;
  stored.runHandleB = 0;
  return ReplaceRecord(env.store, kGreyLightnessRecordType, kGreyLightnessRecordId, &stored,
                       sizeof stored, "GrayLightness-Defaults") &&
         saved;
}

MonitorColourMode ResetToFactoryOptions(ApplicationOptions& state, const OptionsEnvironment& env) {
  std::int32_t id = 0;
  // The save mode, active points, gear and grey weights have their own records, which survive a
  // reset and are loaded again.
  if (!env.store.IsNull() && GetIndRecordId(env.store, kDefaultOptionsRecordType, 1, &id))
    (void)DeleteRecord(env.store, kDefaultOptionsRecordType, id);
  (void)std::remove(DefaultOptionsDocumentPath(env).c_str());
  const MonitorColourMode liveMonitor = MonitorModeOf(state.options);
  LoadApplicationDefaults(state, env);
  const MonitorColourMode loadedMonitor = MonitorModeOf(state.options);
  SetMonitorMode(state.options, liveMonitor);
  return loadedMonitor;
}

}  // namespace vq
