/*
 * Keeps one zero-initialised block in static storage, which callers change in place.
 */
#include "host/plugin_state_block.h"

namespace vq {
namespace {

PluginStateBlock stateBlock{};

}  // namespace

PluginStateBlock& PluginState() { return stateBlock; }

}  // namespace vq
