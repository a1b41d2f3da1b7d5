/*
 * Keeps one process-wide host record, built empty on first use, so a read before installation
 * finds its members unset.
 */
#include "dust/dust_dialog_host.h"

#include <utility>

namespace vq {
namespace {

DustDialogHost& InstalledHost() {
  static DustDialogHost host;
  return host;
}

}  // namespace

void SetDustDialogHost(DustDialogHost host) { InstalledHost() = std::move(host); }
const DustDialogHost& DustDialogHostOf() { return InstalledHost(); }

}  // namespace vq
