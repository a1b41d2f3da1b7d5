/*
 * Keeps one ToneToolHost in a function-local static, empty until the first installation and
 * replaced as a whole by the next.
 */
#include "tone/tone_tool_host.h"

#include <utility>

namespace vq {
namespace {

ToneToolHost& InstalledHost() {
  static ToneToolHost host;
  return host;
}

}  // namespace

void SetToneToolHost(ToneToolHost host) { InstalledHost() = std::move(host); }
const ToneToolHost& ToneToolHostOf() { return InstalledHost(); }

}  // namespace vq
