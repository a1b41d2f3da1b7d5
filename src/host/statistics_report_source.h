#pragma once
// What the statistics report lists of this run: the options, the frames of the main window
// (or, once it has closed, the frame being delivered) and what the report names of the
// source, the profiles and the host.
#include "tone/statistics_report.h"

namespace vq {

[[nodiscard]] StatisticsReportSource CurrentStatisticsReportSource();

// The log's settings dump: the report's sections written into the open log file.
void WriteStatisticsToLog(void* logFile);

}  // namespace vq
