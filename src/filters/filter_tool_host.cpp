/*
 * Keeps one process-wide FilterToolHost in a function-local static, with its members unset until a
 * caller replaces it whole.
 */
#include "filters/filter_tool_host.h"

#include <utility>

namespace vq {
namespace {

FilterToolHost& Installed() {
  static FilterToolHost host;
  return host;
}

}  // namespace

void SetFilterToolHost(FilterToolHost host) { Installed() = std::move(host); }

const FilterToolHost& FilterToolHostOf() { return Installed(); }

}  // namespace vq
