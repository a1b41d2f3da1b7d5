#pragma once
// Whether a job entry is open from the job manager for editing.

namespace vq {

[[nodiscard]] bool IsEditingJob();
// The main window's Scan while an entry is edited: its settings go into the entry.
void StoreEditedJobEntry();
// The main window's OK or close while an entry is edited: the editing ends, after the
// question whether to keep the changes.
void FinishJobEntryEditFromMain();

}  // namespace vq
