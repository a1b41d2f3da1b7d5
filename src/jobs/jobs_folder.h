#pragma once
// The jobs folder: the product data folder + "Jobs" + a separator, made on first use and
// then given its own icon and tip.
#include <string>

namespace vq {

[[nodiscard]] bool GetJobsFolder(std::string& folder);

}  // namespace vq
