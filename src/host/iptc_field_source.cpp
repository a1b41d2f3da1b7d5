// The IPTC field map's source: the image's stored block, from wherever the jobs keep it.
#include "host/image_field_maps.h"
#include "jobs/iptc/iptc_data.h"

namespace vq {

bool IptcFieldMap::LoadFromFile(const std::string& path) {
  Clear();
  if (path.empty()) return false;
  const std::vector<std::uint8_t> block = ReadIptcData(path, kIptcFromAnySource);
  return !block.empty() && LoadFromBlock(block);
}

}  // namespace vq
