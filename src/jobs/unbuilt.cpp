// Operations of the job manager that are not built yet, each off: nothing is taken.
#include "jobs/iptc_data.h"
#include "jobs/job_editing.h"
#include "jobs/job_drop.h"

namespace vq {

bool JobDropAccepts(IDataObject*, POINTL) { return false; }
bool JobDrop(IDataObject*, POINTL) { return false; }

bool IsEditingJob() { return false; }

std::vector<std::uint8_t> ReadIptcData(const std::string&, std::uint32_t) { return {}; }

}  // namespace vq
