// Operations of the job manager that are not built yet, each off: nothing is taken.
#include "jobs/job_editing.h"
#include "jobs/job_drop.h"

namespace vq {

bool JobDropAccepts(IDataObject*, POINTL) { return false; }
bool JobDrop(IDataObject*, POINTL) { return false; }

bool IsEditingJob() { return false; }

}  // namespace vq
