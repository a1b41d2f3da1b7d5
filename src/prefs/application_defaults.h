#pragma once
// The application options at every start and at the end of every run: built-in defaults,
// then the options document "DFLT", then the corrections that keep each value in range and
// consistent with the host and the image source; and the small records stored beside them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "prefs/options_record.h"

namespace vq {

// The grey-conversion defaults, record 'GrL2' 0 of the preferences store (4,056 bytes).
// The two handle fields belong to a running conversion: never read, always stored as zero.
struct GreyLightnessDefaults {
  std::int32_t version;
  std::uint8_t flag;
  std::uint8_t reserved5[3];
  double redWeight;
  double greenWeight;
  double blueWeight;
  std::uint8_t reserved32[76];
  std::uint32_t runHandleA;
  std::uint8_t reserved112[556];
  std::uint32_t runHandleB;
  std::uint8_t reserved672[3384];
};
static_assert(sizeof(GreyLightnessDefaults) == 4056);
static_assert(std::is_trivially_copyable_v<GreyLightnessDefaults>);
static_assert(offsetof(GreyLightnessDefaults, redWeight) == 8 &&
              offsetof(GreyLightnessDefaults, greenWeight) == 16 &&
              offsetof(GreyLightnessDefaults, blueWeight) == 24);
static_assert(offsetof(GreyLightnessDefaults, runHandleA) == 108 &&
              offsetof(GreyLightnessDefaults, runHandleB) == 668);

// Weights whose sum lies this close to 1 are kept: typed decimals rarely add up exactly.
inline constexpr double kGreyWeightSumTolerance = 1e-6;

[[nodiscard]] GreyLightnessDefaults DefaultGreyLightness();
// Returns the weights to 0.3, 0.59, 0.11 unless they are finite, not negative and sum to
// 1 within the tolerance; zeroes the handle fields.
void CorrectGreyLightness(GreyLightnessDefaults& grey);

inline constexpr int kActivePointCount = 7;

// Everything that the load fills and the save writes: plain values, no live resources.
struct ApplicationOptions {
  OptionsRecord options;
  std::uint8_t activePoints[kActivePointCount];
  std::int16_t colourBalanceGear;
  GreyLightnessDefaults grey;
};
static_assert(std::is_trivially_copyable_v<ApplicationOptions>);

// What the image source offers; the defaults of several options follow it.
struct DeviceOptionDefaults {
  std::uint8_t fastScan = 0;
  std::uint8_t fastPrescan = 0;
  std::uint8_t colourFilter = 0;
  std::uint8_t autofocusPrescanOff = 0;
  std::uint8_t lampOff = 0;
  std::int16_t lampMain = 0, lampRed = 0, lampGreen = 0, lampBlue = 0;
  std::uint8_t levelBytes[8] = {0, 255, 0, 255, 0, 255, 0, 255};
};

// The host, the machine and the stores, as the load and the save see them.
struct OptionsEnvironment {
  ResourceFile store;               // the preferences store; null: no side records
  std::string prefsFolder;          // ends in a backslash; holds the documents and the path file
  std::string storeFileName;        // the store's file name, for the document's name
  std::uint32_t hostSignature = 0;  // big-endian, as the host gives it
  bool hostPropertyProcs = false;
  bool colourLibraryLoaded = false;
  std::uint8_t negativeFilm = 0;
  DeviceOptionDefaults device;
  // The full path of the display RGB profile of that file name in the system colour folder;
  // empty when there is none. Without it a first start names no working space.
  std::function<std::string(const char* fileName)> findMonitorProfile;
  std::string temporaryFolder;  // empty when the system has none
  std::string defaultAlbumFolder;
  std::function<bool(const std::string&)> folderExists;
  // Sets up the colour engines from the corrected options (calibration, working space,
  // separation and output tables, colour state) and switches off what they cannot load.
  // Without it, separation output falls back to RGB.
  std::function<void(OptionsRecord&)> setUpColour;
  // The camera-raw development settings kept in the stores: the load gives the stored ones
  // to the development engine and the current frame, the save stores the current ones.
  // Without them the development keeps its own settings.
  std::function<void()> applyDevelopSettings;
  std::function<void()> storeDevelopSettings;
};

// The record types and ids stored beside the options document.
inline constexpr FourCC kSaveModeRecordType = MakeFourCC("NSFL");
inline constexpr std::int32_t kSaveModeIdOwnHost = 128;
inline constexpr std::int32_t kSaveModeIdOtherHost = 129;
inline constexpr FourCC kActivePointsRecordType = MakeFourCC("GAcP");
inline constexpr FourCC kColourGearRecordType = MakeFourCC("CBGe");
inline constexpr std::int32_t kSideRecordId = 256;
inline constexpr FourCC kGreyLightnessRecordType = MakeFourCC("GrL2");
inline constexpr std::int32_t kGreyLightnessRecordId = 0;
inline constexpr FourCC kDefaultOptionsRecordType = MakeFourCC("DFLT");
inline constexpr const char* kAlbumPathFileName = "VornaquillPath.txt";
inline constexpr const char* kAlbumPathTail = "Vornaquill\\Albums\\";

// Built-in defaults, the document, the side records and the corrections. No step fails:
// what cannot be read leaves the defaults.
void LoadApplicationDefaults(ApplicationOptions& state, const OptionsEnvironment& env);
// The corrections alone, in the order of the load (also used on presets and after edits).
void CorrectLoadedOptions(OptionsRecord& options, const OptionsEnvironment& env);
// Writes the side records, the options document and the album path file. False when any
// of them could not be written; the other parts are still attempted, and each keeps its
// old content when its own write fails.
bool SaveApplicationDefaults(ApplicationOptions& state, const OptionsEnvironment& env);

// Deletes the stored default options (the first 'DFLT' record and the document "DFLT")
// and loads the built-in defaults, so that the next start begins from them too. The live
// monitor mode stays until the user commits; the loaded one is returned for that choice.
MonitorColourMode ResetToFactoryOptions(ApplicationOptions& state, const OptionsEnvironment& env);

// The path of the options document "DFLT" in the environment's folder.
[[nodiscard]] std::string DefaultOptionsDocumentPath(const OptionsEnvironment& env);

}  // namespace vq
