#pragma once
// Whether a job entry is open from the job manager for editing.

namespace vq {

[[nodiscard]] bool IsEditingJob();

}  // namespace vq
