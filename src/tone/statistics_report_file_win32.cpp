/*
 * Builds the text of the statistics report with this module's string-table labels and writes it
 * out in two ways. For a file the user picks, the whole text is built in memory and handed over as
 * a replacement of the file. For a file that is already open, each section is built and written in
 * turn, so a failure leaves the sections before it in place. The save dialog runs inside a scope
 * that puts the current directory back.
 */
#include "tone/statistics_report_file.h"

#include <string>

#include "core/app_folders.h"
#include "core/file_replacement.h"
#include "core/file_system.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "tone/resource_ids.h"
#include "ui/alerts.h"
#include "ui/exact_io.h"
#include "ui/file_dialogs.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

const ReportTexts kModuleTexts = [](int id) { return LoadModuleString(id); };

bool WriteText(HANDLE file, const std::string& text) {
  return WriteExact(file, text.data(), static_cast<std::uint32_t>(text.size()));
}

// Where the save dialog starts: the maker's data folder, else the temporary folder, else
// the module's folder, else the root of the system drive.
std::string ReportStartFolder() {
  std::string folder;
  if (GetMakerDataFolder(folder)) return folder;
  char temp[MAX_PATH] = {};
  if (GetTempPathA(MAX_PATH, temp) != 0) return temp;
  if (GetModuleFolder(folder)) return folder;
  return "C:\\";
}

// The dialog may move the process's current directory; the host's stays as it was.
class CurrentDirectoryKept {
 public:
  CurrentDirectoryKept() {
    // The first call returns the size with the ending zero, the second the length without it: for
    // "C:\Temp" 8 and then 7, so the second resize drops the zero. If the first call fails,
    // `saved_` stays empty and the destructor does nothing.
    const DWORD n = GetCurrentDirectoryA(0, nullptr);
    if (n == 0) return;
    saved_.resize(n);
    saved_.resize(GetCurrentDirectoryA(n, saved_.data()));
  }
  ~CurrentDirectoryKept() {
    if (!saved_.empty()) SetCurrentDirectoryA(saved_.c_str());
  }
  CurrentDirectoryKept(const CurrentDirectoryKept&) = delete;
  CurrentDirectoryKept& operator=(const CurrentDirectoryKept&) = delete;

 private:
  std::string saved_;
};

}  // namespace

std::string StatisticsReportText(const StatisticsReportSource& source) {
  return StatisticsReport(source, kModuleTexts);
}

Status ReplaceStatisticsReport(const char* path, const StatisticsReportSource& source) {
  const std::string text = StatisticsReportText(source);
  return ReplaceFileContents(
      path, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

Status WriteStatisticsReport(HWND owner, const StatisticsReportSource& source) {
  const std::string title = LoadModuleString(IDS_REPORT_TITLE);
  // The filter list: name, pattern, and the empty pair that ends it.
  std::string filters = LoadModuleString(IDS_REPORT_FILTER_NAME);
  filters.push_back('\0');
  filters += LoadModuleString(IDS_REPORT_FILTER_PATTERN);
  // One zero ends the pattern, the other the list. The embedded zeros survive because the string
  // counts its length.
  filters.append(2, '\0');
  const std::string folder = ReportStartFolder();
  char file[MAX_PATH] = {};
  const std::string name = LoadModuleString(IDS_REPORT_DEFAULT_NAME);
  // `copy` writes no ending zero. The buffer starts zeroed and its last byte is left out, so a
  // name that is too long is cut and still ends properly.
  name.copy(file, sizeof file - 1);
  {
    // The inner scope restores the directory before the report is written or an alert appears,
    // also when the user cancels.
    const CurrentDirectoryKept kept;
    if (!RunSaveDialog(owner, title.c_str(), filters.c_str(), folder.c_str(), file, sizeof file,
                       nullptr, "txt"))
      return Status(StatusCode::Cancelled);
  }
  const Status written = ReplaceStatisticsReport(file, source);
  if (!written.IsOk())
    ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_REPORT_NOT_WRITTEN, false, owner);
  return written;
}

bool WriteStatisticsSections(HANDLE file, const StatisticsReportSource& source) {
  if (!WriteText(file, OptionsReport(source.options, source.optionFacts, kModuleTexts, 0)))
    return false;
  // Frames are numbered in the order of `source.frames`, from 1.
  int number = 1;
  for (const FrameSettings& frame : source.frames) {
    if (!WriteText(file, FrameReport(frame, number++, source.frameFacts, kModuleTexts, 0)))
      return false;
  }
  return true;
}

}  // namespace vq
