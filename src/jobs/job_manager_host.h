#pragma once
// What the job manager needs of the shell: the session it keeps while the plug-in is
// loaded, its owner, the source device, the defaults of a new job and the reading context.
// Installed by the shell at start; unset members count as absent.
#include <windows.h>
#include <ole2.h>

#include <array>
#include <cstdint>
#include <functional>

#include "jobs/job_entry.h"
#include "jobs/job_entry_row.h"
#include "jobs/job_file.h"
#include "pipeline/frame_display_correction.h"

namespace vq {

struct JobManagerSession;

struct JobManagerHost {
  JobManagerSession* session = nullptr;
  // The light-table window when it is visible, else the main window.
  std::function<HWND()> owner;
  // Told of every new window handle (null when the window went).
  std::function<void(HWND window)> windowChanged;
  // The current source device's two names, as counted strings.
  std::function<std::array<std::uint8_t, 64>()> deviceName;
  std::function<std::array<std::uint8_t, 64>()> secondDeviceName;
  // The output location, format and options of a new job.
  std::function<JobDescription()> newJobOutput;
  // The application's two accelerator tables, offered to the window's keys in turn.
  std::function<HACCEL()> mainAccelerators;
  std::function<HACCEL()> toolAccelerators;
  // Whether the light table can be shown from the job manager; unset: it cannot.
  std::function<bool()> lightTableAvailable;
  // The drop target of the job manager's window (frames, files and folders dragged onto it),
  // which registers the window it is made for.
  std::function<IDropTarget*(HWND window)> createDropTarget;
  // What reading a job's entries takes from the running application.
  std::function<EntryReadContext()> readContext;
  // The units the rows show sizes in; unset: inches.
  std::function<JobRowUnits()> rowUnits;
  // Whether the named printer profile is an RGB profile; unset: every profile counts as one.
  std::function<bool(const std::string& name)> printerProfileIsRgb;
  // The application's part of the corrections the thumbnails are shown with (working
  // gamma, colour transforms); unset: the entries' own settings only.
  std::function<FrameAreaCorrection()> thumbnailCorrection;
  // False, with the field shown again, while a field of the main window holds a value still
  // to be confirmed; unset: there is none.
  std::function<bool()> confirmFieldEdits;
  // Rebuilds the main window's titles, which tell while an entry is edited.
  std::function<void()> rebuildTitles;
};

void SetJobManagerHost(JobManagerHost host);
[[nodiscard]] const JobManagerHost& JobManagerHostOf();

}  // namespace vq
