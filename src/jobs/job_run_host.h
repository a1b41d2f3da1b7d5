#pragma once
// What a job's run borrows of the shell: the save-to-file set-up (output location, format,
// naming and format options) for the run's duration, the progress window and the picture
// the current-frame entries are made from. Installed by the shell at start; without it no
// job runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "jobs/job_run.h"

namespace vq {

// The application's save-to-file set-up, the job's while this lives; the application's own
// comes back when it goes, however the run ended.
class BorrowedSaveSetup {
 public:
  virtual ~BorrowedSaveSetup() = default;
  // Points the output location at the file the next entry writes.
  [[nodiscard]] virtual bool PointOutputAt(const std::string& path) = 0;
  // Whether the user cancelled in the progress window.
  [[nodiscard]] virtual bool Cancelled() = 0;
};

struct JobRunHost {
  std::function<std::unique_ptr<BorrowedSaveSetup>(const JobOutputSetup& setup)> borrow;
  std::function<std::string()> currentSource;  // empty without a picture
  std::function<bool()> dcsPlateFiles;         // the DCS option of one file per plate
  std::function<bool()> pageSaverAvailable;
  // After a run in which an entry worked on the main window's picture.
  std::function<void()> refreshPreview;
};

void SetJobRunHost(JobRunHost host);
[[nodiscard]] const JobRunHost& JobRunHostOf();

}  // namespace vq
