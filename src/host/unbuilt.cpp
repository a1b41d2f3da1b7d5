// Operations of this folder that are not built yet, each off in the plainest honest way: a
// failure for the host, or nothing where "absent" is the operation's own result. Each goes
// when its feature is built.
#include <windows.h>

#include "host/platform_data.h"
#include "host/plugin_state_block.h"

namespace vq {

}  // namespace vq
