/*
 * Turns the fixed-size character fields and switches of an options record into the strings and
 * flags that the colour code works with. Both fillers take the transparency profile from the same
 * choice, so the colour state and a frame's profile facts agree on it. Building the settings has a
 * side effect on the colour service, filling the facts has none there.
 */
#include "color/colour_options.h"

#include <cstring>

#include "color/output_luts.h"
#include "prefs/options_record.h"

namespace vq {

namespace {

template <std::size_t N>
std::string Text(const char (&field)[N]) {
  // strnlen stops at N, so a field filled to its last byte without a terminator still gives N
  // characters.
  return std::string(field, strnlen(field, N));
}

}  // namespace

std::string ScannerProfileFor(const OptionsRecord& options, bool transparency) {
  if (!transparency) return Text(options.CMS_Profile_Scan_R);
  return options.Internal_Kodachrome != 0 ? Text(options.CMS_Profile_Kodachrome)
                                          : Text(options.CMS_Profile_Scan_T);
}

ColourStateSettings ColourStateSettingsFromOptions(const OptionsRecord& options,
                                                   const std::string& tableFolder) {
  SetDefaultRenderingIntent(options.CMS_Rendering_Intent);
  ColourStateSettings settings;
  settings.scannerReflective = Text(options.CMS_Profile_Scan_R);
  settings.scannerTransparency = ScannerProfileFor(options, true);
  settings.internal = Text(options.CMS_Profile_Internal);
  settings.grey = Text(options.CMS_Profile_Grey);
  settings.printer = Text(options.CMS_Profile_Printer);
  const std::string selected = Text(options.CMS_Table_CMYK);
  // An empty selection skips the lookup; a failed one clears whatever path it may have written, so
  // an empty outputFile stands for both cases.
  if (!selected.empty() && !GetSelectedOutputFile(tableFolder, selected, &settings.outputFile,
                                                  &settings.outputExtension)) {
    settings.outputFile.clear();
  }
  return settings;
}

void FillProfileSourceOptions(const OptionsRecord& options, bool transparency,
                              const std::string& tableFolder, ProfileSourceFacts& facts) {
  facts.inputToInternal = InputModeOf(options);
  facts.internalToOutput = OutputModeOf(options);
  facts.negativeOriginal = options.Internal_Negative != 0;
  facts.scannerProfile = ScannerProfileFor(options, transparency);
  facts.internalProfile = Text(options.CMS_Profile_Internal);
  facts.greyProfile = Text(options.CMS_Profile_Grey);
  facts.printerProfile = Text(options.CMS_Profile_Printer);
  facts.tableOutputFound =
      GetSelectedOutputFile(tableFolder, Text(options.CMS_Table_CMYK), &facts.tableOutputPath,
                            &facts.tableOutputExtension);
}

}  // namespace vq
