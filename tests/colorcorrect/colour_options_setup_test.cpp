/*
 * Runs SetUpColourFromOptions on option records that name real or missing files in a temporary
 * folder. The function both returns a result and rewrites the options, so the cases check the two
 * together: names that fail to load are cleared and their modes fall back. Several cases call it
 * twice on one fixture to show that a later run replaces what an earlier one left. The last case
 * reaches the set-up through the callback of CorrectLoadedOptions.
 */
#include "colorcorrect/colour_options_setup.h"

#include <doctest/doctest.h>

#include <cstdio>
#include <fstream>

#include "color/colour_fixture.h"
#include "color/colour_state.h"
#include "prefs/application_defaults.h"
#include "prefs/options_record.h"

namespace vq {
namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// reader opens it.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A calibration file with a matrix and no target block.
std::vector<std::uint8_t> MatrixCalibration() {
  std::vector<std::uint8_t> bytes = {'I', 'I', 1, 0, 72, 0, 0, 0, 88, 0, 0, 0, 0x30, 0x06, 0, 0};
  bytes.resize(3504, 0);
  // The only non-zero byte after the first sixteen; the calibration case expects a layer that is
  // not all zero.
  bytes[16] = 20;  // red sector towards red
  return bytes;
}

template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  // snprintf cuts the text to N - 1 characters and ends it with a null, so a long path cannot
  // overrun the field.
  std::snprintf(field, N, "%s", text.c_str());
}

// The context points at this object's own calibration, so a fixture must not be copied or moved.
// folder must stay declared before srgb, which is built from it. The destructor also releases the
// global colour state, which would otherwise carry over into the next case.
struct Fixture {
  Fixture() {
    LoadColorSystem();
    std::filesystem::create_directories(folder.File("tables"));
    context.folders.calibration = folder.path() + "/";
    context.folders.separations = folder.File("separations") + "/";
    context.folders.outputTables = folder.File("tables") + "/";
    context.folders.defaultOutputTable = "Default Separation.ast";
    context.calibration = &calibration;
    WriteBytes(folder.File("Scanner.itp"), MatrixCalibration());
    WriteBytes(srgb, test::SrgbProfileBytes());
  }
  ~Fixture() {
    FreeCalibration(&calibration);
    (void)ReleaseColourState();
  }
  test::TempFolder folder{"colour_setup"};
  std::string srgb = folder.File("srgb.icc");
  It8Calibration calibration;
  ColourSetupContext context;
  OptionsRecord options{};
};

TEST_CASE("calibration input stays only with a calibration to go through") {
  Fixture f;
  SetInputMode(f.options, InputColourMode::Calibration);
  Put(f.options.CMS_Individual_Profile, "Scanner");
  ColourSetupResult r = SetUpColourFromOptions(f.options, f.context);
  CHECK(r.calibrationRead);
  CHECK(InputModeOf(f.options) == InputColourMode::Calibration);
  CHECK(f.calibration.layer.anyNonZero);

  // The calibration still holds the layer from the first run, so this also shows that a failed
  // read drops it.
  Put(f.options.CMS_Individual_Profile, "Gone");
  r = SetUpColourFromOptions(f.options, f.context);
  CHECK_FALSE(r.calibrationRead);
  CHECK(f.options.CMS_Individual_Profile[0] == '\0');
  CHECK(InputModeOf(f.options) == InputColourMode::None);
  CHECK_FALSE(f.calibration.layer.anyNonZero);
}

TEST_CASE("outputs that cannot be loaded fall back to RGB") {
  Fixture f;
  SetOutputMode(f.options, OutputColourMode::TableCmyk);
  // Starts at 0 so that the 1 checked below can only come from the fallback.
  f.options.General_Colour_Model_RGBModel = 0;
  Put(f.options.CMS_Table_CMYK, "missing.ast");
  f.options.CMS_Separation_On = 1;
  Put(f.options.CMS_CMYK_Tab, "press.sep");
  const ColourSetupResult r = SetUpColourFromOptions(f.options, f.context);
  CHECK_FALSE(r.outputTablesLoaded);
  CHECK_FALSE(r.separationsRead);
  CHECK(OutputModeOf(f.options) == OutputColourMode::Rgb);
  CHECK(f.options.General_Colour_Model_RGBModel == 1);
  CHECK(f.options.CMS_Table_CMYK[0] == '\0');
  CHECK(f.options.CMS_Separation_On == 0);
  CHECK(f.options.CMS_CMYK_Tab[0] == '\0');
}

TEST_CASE("the internal profile gives the working space and the colour state follows the options") {
  Fixture f;
  Put(f.options.CMS_Profile_Internal, f.srgb);
  Put(f.options.CMS_Profile_Scan_R, f.srgb);
  SetInputMode(f.options, InputColourMode::InputProfile);
  ColourSetupResult r = SetUpColourFromOptions(f.options, f.context);
  CHECK(r.workingSpaceFromProfile);
  // The record starts zeroed, so a gamma above 2 was written by the set-up; without an internal
  // profile it becomes 1.8, as checked below.
  CHECK(f.options.WorkingSpaceGamma > 2.0f);
  CHECK(r.colourState.IsOk());
  CHECK(GlobalColourState().active[static_cast<int>(StateTransform::ReflectiveToInternal)]);

  // A change of the options reaches the state: without an input profile no input transform.
  f.options.CMS_Profile_Scan_R[0] = '\0';
  r = SetUpColourFromOptions(f.options, f.context);
  CHECK_FALSE(GlobalColourState().active[static_cast<int>(StateTransform::ReflectiveToInternal)]);
  f.options.CMS_Profile_Internal[0] = '\0';
  r = SetUpColourFromOptions(f.options, f.context);
  CHECK_FALSE(r.workingSpaceFromProfile);
  CHECK(f.options.WorkingSpaceGamma == doctest::Approx(1.8));
}

TEST_CASE("the options load hands the corrected options to the colour set-up") {
  OptionsEnvironment env;
  int calls = 0;
  env.setUpColour = [&](OptionsRecord& o) {
    ++calls;
    CHECK(o.CMS_Separation_On == 1);  // not switched off before the engines had their say
  };
  OptionsRecord o{};
  o.CMS_Separation_On = 1;
  SetInputMode(o, InputColourMode::None);
  SetOutputMode(o, OutputColourMode::Rgb);
  CorrectLoadedOptions(o, env);
  // Without this count, a callback that was never called would skip its own check unnoticed.
  CHECK(calls == 1);
}

}  // namespace
}  // namespace vq
