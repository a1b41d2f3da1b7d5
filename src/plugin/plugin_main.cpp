// The module's two entries: the one export the host calls, and the loader's notifications.
#include <windows.h>

#include <cstdint>

#include "core/callback_guard.h"
#include "core/module_instance.h"
#include "host/acquire_record.h"
#include "host/application_objects.h"
#include "host/plugin_entry.h"

extern "C" void ENTRYPOINT(std::int16_t selector, vq::AcquireRecord* record, std::intptr_t* data,
                           std::int16_t* result) {
  vq::RunPluginEntry(selector, record, data, result);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Nothing may leave the loader's call; what failed simply stays unavailable.
  vq::GuardCallback("DllMain", [&] {
    if (reason == DLL_PROCESS_ATTACH) {
      vq::SaveModuleInstance(instance);
      DisableThreadLibraryCalls(instance);
      vq::ModuleAttach();
    } else if (reason == DLL_PROCESS_DETACH) {
      vq::ModuleDetach();
    }
  });
  return TRUE;
}
