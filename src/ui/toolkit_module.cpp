#include "ui/toolkit_module.h"

namespace vq {

HINSTANCE ToolkitModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ToolkitModule), &module);
    return module;
}

} // namespace vq
