#pragma once
// The colour engine's answers to the toolkit's questions about profile files.
#include "ui/profile_queries.h"

namespace vq {

[[nodiscard]] ProfileQueries ColourEngineProfileQueries(bool colourManagementAvailable);

}  // namespace vq
