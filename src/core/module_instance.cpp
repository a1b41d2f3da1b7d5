#include "core/module_instance.h"

namespace vq {
namespace {

HINSTANCE savedInstance = nullptr;

}  // namespace

HINSTANCE ModuleInstance() {
  return savedInstance != nullptr ? savedInstance : GetModuleHandleA(nullptr);
}

void SaveModuleInstance(HINSTANCE instance) { savedInstance = instance; }

}  // namespace vq
