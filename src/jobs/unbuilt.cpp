// Operations of the job manager that are not built yet, each off: nothing is taken.
#include "jobs/job_drop.h"

namespace vq {

bool JobDropAccepts(IDataObject*, POINTL) { return false; }
bool JobDrop(IDataObject*, POINTL) { return false; }

}  // namespace vq
