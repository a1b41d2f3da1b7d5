/*
 * Gathers a snapshot of the run for the statistics report: the options, the frames, and the names
 * and tone values that the report cannot work out from those records alone. OptionFacts turns
 * stored record ids and profile paths into readable names with the small lookup helpers above it.
 * CurrentStatisticsReportSource copies the options and frames, then adds what depends on the open
 * source image. Nothing is cached, so a report shows the state block and the main window's session
 * as they stand at the call.
 */
#include "host/statistics_report_source.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "color/colour_service.h"
#include "core/resource_file.h"
#include "core/string_list.h"
#include "formats/icc_profile.h"
#include "host/final_image.h"
#include "host/main_window_state.h"
#include "host/output_colour_model.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "pipeline/processing_run.h"
#include "tone/statistics_report_file.h"
#include "ui/host_signature.h"

namespace vq {
namespace {

constexpr FourCC kDefaultSettingType = MakeFourCC("Set1");
constexpr FourCC kOptionSetType = MakeFourCC("SOpt");
// The ICC signatures pack four characters with the first in the highest byte, so 's' (0x73) leads
// here and the RGB signature ends in a blank (0x20).
constexpr std::uint32_t kScannerClass = 0x73636E72;  // 'scnr'
constexpr std::uint32_t kMonitorClass = 0x6D6E7472;  // 'mntr'
constexpr std::uint32_t kPrinterClass = 0x70727472;  // 'prtr'
constexpr std::uint32_t kRgbSpace = 0x52474220;      // 'RGB '

// Gives an empty name for a null store or a record that is not found, so callers need no check of
// their own.
std::string RecordName(ResourceFile store, FourCC type, std::int32_t id) {
  char name[kRecordNameFieldBytes] = {};
  if (store.IsNull() || !GetRecordName(store, type, id, name)) return {};
  return name;
}

// Takes what follows the last separator of either kind: "C:\color/a.icm" gives "a.icm", a bare
// name comes back unchanged, and a path ending in a separator gives an empty string.
std::string FileNameOf(const char* path) {
  const std::string text(path);
  const std::size_t slash = text.find_last_of("\\/");
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// A chosen profile by its name in the system's list of its class, else by its file name.
std::string ProfileName(const char* stored, std::uint32_t deviceClass, std::uint32_t space) {
  const std::string file = FileNameOf(stored);
  // Without a file name or a loaded colour system there is nothing to look up, and the file name
  // itself, possibly empty, is the answer.
  if (file.empty() || !IsColorSystemLoaded()) return file;
  // A space of 0 means that the colour space does not matter; the printer lookup uses it, so its
  // profiles are filtered by device class alone.
  const std::uint32_t filters =
      space != 0 ? kFilterDeviceClass | kFilterColourSpace : kFilterDeviceClass;
  const NamePairListPtr list(ListColorDirectoryProfiles(deviceClass, space, filters, nullptr));
  char name[kNamePairCapacity + 1] = {};
  return FindNameByFileName(file.c_str(), name, list.get()) != 0 ? std::string(name) : file;
}

OptionsReportFacts OptionFacts(const PluginStateBlock& state) {
  const OptionsRecord& o = state.settings.options;
  const SourceImageState& source = CurrentSourceImage();
  OptionsReportFacts facts;
  facts.defaultSettingName =
      RecordName(state.preferencesStore, kDefaultSettingType, o.Internal_defaultSettingRsrcId);
  facts.optionParameterName =
      RecordName(state.preferencesStore, kOptionSetType, o.Internal_saveOptRsrcId);
  WorkingGammaOptions gammas{o.General_Gamma_R, o.General_Gamma_T, o.General_Gamma_DC};
  // The three gammas go in together and the selection depends on the film mode and on whether the
  // source is a camera raw file, so the report names the gamma for this source.
  facts.workingGamma =
      SelectWorkingGamma(gammas, state.transparencyMode != 0, source.IsCameraRaw());
  facts.ownHostApplication = state.host != nullptr && IsOwnHostApplication(state.host->hostSig);
  facts.scannerReflectiveProfile = ProfileName(o.CMS_Profile_Scan_R, kScannerClass, kRgbSpace);
  facts.scannerTransparencyProfile = ProfileName(o.CMS_Profile_Scan_T, kScannerClass, kRgbSpace);
  facts.internalProfile = ProfileName(o.CMS_Profile_Internal, kMonitorClass, kRgbSpace);
  facts.printerProfile = ProfileName(o.CMS_Profile_Printer, kPrinterClass, 0);
  if (!source.EmbeddedProfile().empty())
    facts.embeddedProfile = IccProfileDescription(source.EmbeddedProfile());
  // An image file has no dithers, aperture, focus, orientation sensor or lamp.
  return facts;
}

}  // namespace

StatisticsReportSource CurrentStatisticsReportSource() {
  const PluginStateBlock& state = PluginState();
  StatisticsReportSource report;
  report.options = state.settings.options;
  report.optionFacts = OptionFacts(state);
  // At counts from 1, hence the loop from 1 up to and including the count: three frames are read
  // as At(1), At(2) and At(3).
  if (const MainWindowSession* g = RunningMainWindow(); g != nullptr && !g->frames.Empty()) {
    for (int i = 1; i <= g->frames.CountFrames(); ++i) report.frames.push_back(g->frames.At(i));
  } else {
    report.frames.push_back(state.settings.currentSettings);
  }
  // The profile an output file of the current frame would carry, by its description.
  const SourceImageState& current = CurrentSourceImage();
  if (current.HasSource()) {
    // Taking front() is sound because both branches above add at least one frame: the session's
    // list is known not to be empty, and the other branch adds the current settings.
    const std::vector<std::uint8_t> embed = OutputProfileBytes(
        report.frames.front(), report.options, current, state.transparencyMode != 0);
    if (!embed.empty()) report.optionFacts.profileToEmbed = IccProfileDescription(embed);
  }
  report.frameFacts.rgbOrLabOutput = OutputIsRgb(report.options);
  report.frameFacts.labOutput = report.options.CMS_Internal_to_Output == 4;
  const SourceImageState& source = CurrentSourceImage();
  // Without a source no context can be built, and the tone facts keep their default values.
  if (source.HasSource())
    report.frameFacts.tone =
        ContextForSource(source, report.options, state.transparencyMode != 0, true).tone;
  return report;
}

void WriteStatisticsToLog(void* logFile) {
  (void)WriteStatisticsSections(static_cast<HANDLE>(logFile), CurrentStatisticsReportSource());
}

}  // namespace vq
