#include "ui/shell_services.h"

namespace vq {
namespace {
ShellServices g_services;
}

void SetShellServices(const ShellServices& services) { g_services = services; }

const ShellServices& Shell() { return g_services; }

OwnWindowsDisabled::OwnWindowsDisabled() {
  if (g_services.enableOwnWindows) g_services.enableOwnWindows(false);
}

OwnWindowsDisabled::~OwnWindowsDisabled() {
  if (g_services.enableOwnWindows) g_services.enableOwnWindows(true);
}

}  // namespace vq
