#pragma once
// The names of the image types as the lists show them: the built-in types in type order,
// ending with "user defined...", then the user's stored presets.
#include <string>
#include <vector>

#include "core/resource_file.h"

namespace vq {

[[nodiscard]] std::vector<std::string> BuiltInImageTypeNames();
// The built-in names followed by the presets of the store.
[[nodiscard]] std::vector<std::string> ImageTypeListNames(ResourceFile store);

}  // namespace vq
