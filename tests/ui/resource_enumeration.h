#pragma once
// The integer ids of every resource of one type in the test executable.
#include <windows.h>

#include <vector>

namespace vq::test {

inline BOOL CALLBACK CollectResourceId(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
  if (IS_INTRESOURCE(name)) {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(
        LOWORD(reinterpret_cast<ULONG_PTR>(name)));
  }
  return TRUE;
}

inline std::vector<WORD> ModuleResourceIds(LPCSTR type) {
  std::vector<WORD> ids;
  EnumResourceNamesA(GetModuleHandleA(nullptr), type, CollectResourceId,
                     reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}

}  // namespace vq::test
