#include "lighttable/light_table_shell.h"

#include <utility>

namespace vq {

namespace {

// The services are installed once per main-window run, like the tools' hosts.
LightTableShell& Installed() {
  static LightTableShell shell;
  return shell;
}

}  // namespace

void SetLightTableShell(LightTableShell shell) { Installed() = std::move(shell); }

const LightTableShell& LightTableShellOf() { return Installed(); }

}  // namespace vq
