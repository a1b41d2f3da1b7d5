/*
 * Keeps one host for the whole process; installing another replaces it entirely, and earlier
 * references see the new one.
 */
#include "filters/sharpen_tool_host.h"

#include <utility>

namespace vq {
namespace {

SharpenToolHost& InstalledHost() {
  static SharpenToolHost host;
  return host;
}

}  // namespace

void SetSharpenToolHost(SharpenToolHost host) { InstalledHost() = std::move(host); }
const SharpenToolHost& SharpenToolHostOf() { return InstalledHost(); }

}  // namespace vq
