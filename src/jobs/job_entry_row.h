#pragma once
// What a job list row says about its entry: the frame's name, its filter, the output size
// and scale, the resolution with the size of the written picture, and the icons of its
// automatic steps, its changes, its colour management and its run state.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jobs/job_entry.h"
#include "ui/units.h"

namespace vq {

// The units the lengths and the resolution are shown in.
struct JobRowUnits {
  MeasureUnit length = MeasureUnit::Inch;
  MeasureUnit resolution = MeasureUnit::Inch;  // per inch or per centimetre
};

enum class JobRowIcon {
  AutomaticFrame,
  Automatic,
  Gradation,
  ColourCorrection,
  LabOutputNotRgb,  // converted through the output tables into a printer's non-RGB space
  OutputNotRgb,
  OutputRgb,
  Running,
  Done,
  Failed,
};

struct JobRowContent {
  std::vector<std::string> lines;   // four lines, top to bottom
  std::vector<JobRowIcon> column;   // the icons beside the thumbnail, top to bottom
  std::optional<JobRowIcon> state;  // shown at the right while running or once run
};

// A string of the module by its id.
using RowText = std::function<std::string(int id)>;
// Whether a printer profile of this name describes an RGB space.
using ProfileIsRgb = std::function<bool(const std::string& name)>;

// Whether the entry's output is RGB: a printer profile's space in mode 2, never in mode 5.
[[nodiscard]] bool IsRgbPrinterProfile(const JobItem& entry, const ProfileIsRgb& isRgb);
// Megabytes of the picture the entry writes.
[[nodiscard]] double JobEntryOutputMegabytes(const JobItem& entry, const ProfileIsRgb& isRgb);
[[nodiscard]] JobRowContent JobEntryRow(const JobItem& entry, const JobRowUnits& units,
                                        const RowText& text, const ProfileIsRgb& isRgb);

}  // namespace vq
