#pragma once
// Writing the statistics report: into a file the user chooses, or into an open file such as
// the log. The text comes from tone/statistics_report.h.
#include <windows.h>

#include "core/status.h"
#include "tone/statistics_report.h"

namespace vq {

// The report's text, with the labels of this module's string table.
[[nodiscard]] std::string StatisticsReportText(const StatisticsReportSource& source);

// Replaces the file at `path` with the report: written aside and renamed over it, so that a
// failure leaves an earlier file unchanged.
Status ReplaceStatisticsReport(const char* path, const StatisticsReportSource& source);
// Asks for the file (starting in the maker's data folder) and replaces it with the report
// as a whole; the current directory stays as it was. Cancelled when the user cancels;
// a failure is shown to the user and leaves an earlier file unchanged.
Status WriteStatisticsReport(HWND owner, const StatisticsReportSource& source);

// Writes the sections into an open file, the options first and then one frame at a time;
// stops at the first section whose write fails. False when one failed.
bool WriteStatisticsSections(HANDLE file, const StatisticsReportSource& source);

}  // namespace vq
