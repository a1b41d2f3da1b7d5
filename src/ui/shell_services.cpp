#include "ui/shell_services.h"

namespace vq {
namespace {
// The application's table of shell services: one per process, installed by the shell at start.
ShellServices g_services;
}  // namespace

void SetShellServices(const ShellServices& services) { g_services = services; }

const ShellServices& Shell() { return g_services; }

OwnWindowsDisabled::OwnWindowsDisabled() {
  if (g_services.enableOwnWindows) g_services.enableOwnWindows(false);
}

OwnWindowsDisabled::~OwnWindowsDisabled() {
  if (g_services.enableOwnWindows) g_services.enableOwnWindows(true);
}

}  // namespace vq
