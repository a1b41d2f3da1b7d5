/*
 * Keeps one shared ColourToolHost in a function-local static, empty at first and replaced whole by
 * SetColourToolHost.
 */
#include "colorcorrect/colour_tool_host.h"

#include <utility>

namespace vq {
namespace {

ColourToolHost& InstalledHost() {
  static ColourToolHost host;
  return host;
}

}  // namespace

void SetColourToolHost(ColourToolHost host) { InstalledHost() = std::move(host); }
const ColourToolHost& ColourToolHostOf() { return InstalledHost(); }

}  // namespace vq
