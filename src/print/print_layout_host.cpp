// The installed shell of the print layout.
#include "print/print_layout_host.h"

#include <utility>

namespace vq {

namespace {

PrintLayoutHost& Installed() {
  static PrintLayoutHost host;
  return host;
}

}  // namespace

void SetPrintLayoutHost(PrintLayoutHost host) { Installed() = std::move(host); }

const PrintLayoutHost& PrintLayoutHostOf() { return Installed(); }

}  // namespace vq
