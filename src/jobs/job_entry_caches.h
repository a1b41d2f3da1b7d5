#pragma once
// The preview cache files of a job entry's material and position: while the entry is open
// for editing, the application's own caches are parked in temporary files and the entry's
// copies from the job's folder stand in their place; closing puts everything back.
#include <array>
#include <string>

#include "jobs/job_entry.h"
#include "pipeline/store_names.h"

namespace vq {

// The preview and zoom caches of the entry's material and holder position, each without
// and with the negative letter; a name that cannot be made is empty. The position counts
// only when the source device offers several.
[[nodiscard]] std::array<std::string, 4> EntryCacheNames(const JobItem& entry,
                                                         const StoreDevice& device,
                                                         bool severalPositions);

// Parks every existing cache file of `names` in a new temporary file (kept in the entry's
// parked paths, empty for a cache that is not there) and copies the entry's two cache copies
// over the preview and zoom caches. False when a cache could not be parked; what was parked
// stays parked in the entry for FinishEntryCaches.
[[nodiscard]] bool PrepareEntryCaches(JobItem& entry, const std::array<std::string, 4>& names,
                                      const EntryCacheFolders& folders);
// Deletes the caches the entry's copies made and moves the parked ones back.
void FinishEntryCaches(JobItem& entry, const std::array<std::string, 4>& names,
                       const EntryCacheFolders& folders);

}  // namespace vq
