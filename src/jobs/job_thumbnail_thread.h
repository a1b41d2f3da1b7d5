#pragma once
// The entries' thumbnails are read from their files on a thread of their own, which posts
// each finished picture to the job manager's window; the window puts it into its entry.
#include <windows.h>

#include "jobs/job_manager.h"

namespace vq {

// Posted by the thread; lParam owns the finished picture.
inline constexpr UINT kJobThumbnailMadeMessage = WM_APP + 27;

// Puts a posted picture into its entry when the job is still the one it was made for.
void TakeMadeJobThumbnail(JobManagerSession& session, LPARAM made);

}  // namespace vq
