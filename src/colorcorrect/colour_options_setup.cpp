/*
 * Carries the colour options into the calibration, working space, separation and output table
 * code, and writes fallbacks into the options when something cannot be loaded.
 * SetUpColourFromOptions rebuilds the colour state last, because its settings are made from
 * options that the earlier steps may have changed. A failed load of separations or output tables
 * is followed by freeing those tables and clearing the option that named them.
 */
#include "colorcorrect/colour_options_setup.h"

#include <cstring>

#include "color/colour_options.h"
#include "color/colour_service.h"
#include "color/colour_space_math.h"
#include "color/colour_state.h"
#include "color/output_luts.h"
#include "color/profile_refs.h"
#include "color/raw_working_space.h"
#include "color/separation_tables.h"
#include "prefs/options_record.h"

namespace vq {
namespace {

constexpr std::uint8_t kRgbModel = 1;

template <std::size_t N>
std::string Text(const char (&field)[N]) {
  // A field filled to its last byte has no terminator, so the length is bounded by N.
  return std::string(field, strnlen(field, N));
}

template <std::size_t N>
void SetText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  // At most N - 1 bytes are copied, so the cleared last byte ends the text; longer text is cut.
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

bool SetUpCalibration(OptionsRecord& o, const ColourSetupContext& c) {
  if (c.calibration == nullptr) return false;
  if (!c.calibration->lut8) InitCalibration(c.calibration, c.folders.calibration, "");
  const bool read =
      LoadCalibration(c.calibration, c.folders.calibration, Text(o.CMS_Individual_Profile));
  if (!read) std::memset(o.CMS_Individual_Profile, 0, sizeof o.CMS_Individual_Profile);
  // A read that succeeds with an empty name does not count as having a calibration.
  const bool haveCalibration = read && o.CMS_Individual_Profile[0] != '\0';
  // Input through the calibration stays only while there is one to go through.
  if (InputModeOf(o) == InputColourMode::Calibration && !haveCalibration)
    SetInputMode(o, InputColourMode::None);
  return haveCalibration;
}

bool SetUpWorkingSpaceOf(OptionsRecord& o, const ColourSetupContext& c) {
  ProfileWorkingSpace profile;
  const std::string internal = Text(o.CMS_Profile_Internal);
  // Without a name or a loaded colour system the profile keeps its defaults, and SetupColourSpaces
  // gets it in that state along with the monitor.
  if (!internal.empty() && IsColorSystemLoaded())
    ReadProfileWorkingSpace(internal.c_str(), profile);
  WorkingSpaceDescription space{};
  const bool fromProfile = SetupColourSpaces(space, c.monitor, profile);
  o.WorkingSpaceGamma = space.gamma;
  std::memcpy(o.WorkingSpaceChromaticities, space.chromaticities, sizeof space.chromaticities);
  SetConversionWorkingSpace(space);
  return fromProfile;
}

void SwitchSeparationOff(OptionsRecord& o) {
  o.General_Colour_Model_RGBModel = kRgbModel;
  o.CMS_Separation_On = 0;
  std::memset(o.CMS_CMYK_Tab, 0, sizeof o.CMS_CMYK_Tab);
}

bool SetUpSeparations(OptionsRecord& o, const ColourSetupContext& c) {
  // Separation is not kept as the output mode: it becomes RGB and the separation options are
  // cleared without reading any tables.
  if (OutputModeOf(o) == OutputColourMode::Separation) {
    SetOutputMode(o, OutputColourMode::Rgb);
    SwitchSeparationOff(o);
    return false;
  }
  if (!o.CMS_Separation_On) return false;
  std::string path;
  // The order matters: the tables are initialised first, and the path is filled in before it is
  // read from.
  const bool read = InitSeparationTables() == 0 &&
                    SeparationFilePath(c.folders.separations, Text(o.CMS_CMYK_Tab), path) &&
                    ReadSeparationTables(path.c_str(), nullptr) == 0;
  if (!read) {
    FreeSeparationTables();
    SwitchSeparationOff(o);
  }
  return read;
}

bool SetUpOutputTables(OptionsRecord& o, const ColourSetupContext& c) {
  bool loaded = LoadOutputLuts(c.folders.outputTables, Text(o.CMS_Table_CMYK));
  if (!loaded) {
    FreeOutputLuts();
    std::memset(o.CMS_Table_CMYK, 0, sizeof o.CMS_Table_CMYK);
    // The mode goes back to RGB here and stays there even if the default table loads below.
    if (OutputModeOf(o) == OutputColourMode::TableCmyk) {
      SetOutputMode(o, OutputColourMode::Rgb);
      o.General_Colour_Model_RGBModel = kRgbModel;
    }
  }
  // An empty name leads here even when the first load succeeded. The default's name is stored
  // before its load and cleared again if that fails.
  if ((!loaded || o.CMS_Table_CMYK[0] == '\0') && !c.folders.defaultOutputTable.empty()) {
    SetText(o.CMS_Table_CMYK, c.folders.defaultOutputTable);
    loaded = LoadOutputLuts(c.folders.outputTables, c.folders.defaultOutputTable);
    if (!loaded) {
      FreeOutputLuts();
      std::memset(o.CMS_Table_CMYK, 0, sizeof o.CMS_Table_CMYK);
    }
  }
  return loaded;
}

}  // namespace

bool SetUpWorkingSpace(OptionsRecord& options, const ColourSetupContext& context) {
  return SetUpWorkingSpaceOf(options, context);
}

ColourSetupResult SetUpColourFromOptions(OptionsRecord& options,
                                         const ColourSetupContext& context) {
  ColourSetupResult result;
  result.calibrationRead = SetUpCalibration(options, context);
  result.workingSpaceFromProfile = SetUpWorkingSpaceOf(options, context);
  result.separationsRead = SetUpSeparations(options, context);
  result.outputTablesLoaded = SetUpOutputTables(options, context);
  if (context.buildColourState) result.colourState = RebuildColourState(options, context.folders);
  return result;
}

Status RebuildColourState(const OptionsRecord& options, const ColourSetupFolders& folders) {
  // The old state is released only once the service is known to be loaded, and before the new one
  // is set up.
  if (!IsColorSystemLoaded()) return Status::Ok();
  (void)ReleaseColourState();
  return SetupColourState(ColourStateSettingsFromOptions(options, folders.outputTables),
                          RefreshRawWorkingSpace);
}

}  // namespace vq
