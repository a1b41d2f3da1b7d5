#include "ui/module_resources.h"
#include "core/module_instance.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/string_list.h"
#include "core/win32_callbacks.h"

namespace vq {
namespace {

// A named resource's bytes when it has more than the name block; null otherwise.
const char* NamedResource(HMODULE module, const char* type, const char* name, DWORD* size) {
  DWORD bytes = 0;
  const auto* data = static_cast<const char*>(LoadResourceData(module, type, name, &bytes));
  if (!data || bytes <= kNamedResourceHeader) return nullptr;
  *size = bytes;
  return data;
}

// The name text, when it ends within the name block.
bool CopyResourceName(const char* data, char* destination) {
  const void* end = std::memchr(data, '\0', kNamedResourceHeader);
  if (!end) return false;
  std::memcpy(destination, data, static_cast<const char*>(end) - data + 1);
  return true;
}

struct Enumeration {
  int wanted = 0;  // 1-based index to stop at, 0 for none
  int seen = 0;
  const char* text = nullptr;  // name text to find
  HMODULE module = nullptr;
  char* destination = nullptr;
  ResourceName* found = nullptr;
  bool done = false;
};

void KeepName(LPSTR name, ResourceName* out) {
  *out = ResourceName{};
  if (IS_INTRESOURCE(name)) {
    out->id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  } else {
    std::strncpy(out->text, name, sizeof out->text - 1);
  }
}

BOOL Visit(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR parameter) {
  auto* state = reinterpret_cast<Enumeration*>(parameter);
  ++state->seen;
  if (state->wanted != 0) {
    if (state->seen != state->wanted) return TRUE;
    state->done = LoadResourceString(module, type, name, state->destination);
    return FALSE;
  }
  if (state->text) {
    char text[kNamedResourceHeader];
    if (!LoadResourceString(module, type, name, text) || std::strcmp(text, state->text) != 0)
      return TRUE;
    KeepName(name, state->found);
    state->done = true;
    return FALSE;
  }
  return TRUE;
}

// Stops the enumeration when a visit fails.
constexpr ENUMRESNAMEPROCA kVisit = Guarded<"VisitResourceName", Visit, FALSE>::Proc;

}  // namespace

int CountResources(HMODULE module, const char* type) {
  if (!module || !type) return 0;
  Enumeration state;
  EnumResourceNamesA(module, type, kVisit, reinterpret_cast<LONG_PTR>(&state));
  return state.seen;
}

const void* LoadResourceData(HMODULE module, const char* type, const char* name, DWORD* size) {
  if (size) *size = 0;
  HRSRC info = FindResourceA(module, name, type);
  if (!info) return nullptr;
  HGLOBAL handle = LoadResource(module, info);
  const void* data = handle ? LockResource(handle) : nullptr;
  if (data && size) *size = SizeofResource(module, info);
  return data;
}

bool LoadResourceString(HMODULE module, const char* type, const char* name, char* destination) {
  DWORD size = 0;
  const char* data = NamedResource(module, type, name, &size);
  return data && CopyResourceName(data, destination);
}

bool ResourcePayloadSize(HMODULE module, const char* type, const char* name, DWORD* size) {
  DWORD bytes = 0;
  if (!NamedResource(module, type, name, &bytes)) return false;
  *size = bytes - kNamedResourceHeader;
  return true;
}

bool CopyResourcePayload(HMODULE module, const char* type, const char* name, void* destination,
                         std::int32_t capacity) {
  DWORD size = 0;
  const char* data = capacity > 0 ? NamedResource(module, type, name, &size) : nullptr;
  if (!data) return false;
  const DWORD payload = size - kNamedResourceHeader;
  std::memcpy(destination, data + kNamedResourceHeader,
              payload < static_cast<DWORD>(capacity) ? payload : static_cast<DWORD>(capacity));
  return true;
}

bool GetIndResourceString(HMODULE module, const char* type, int index, char* destination) {
  if (!module || !type || index < 1) return false;
  Enumeration state;
  state.wanted = index;
  state.destination = destination;
  EnumResourceNamesA(module, type, kVisit, reinterpret_cast<LONG_PTR>(&state));
  return state.done;
}

bool FindResourceByString(HMODULE module, const char* type, const char* text, ResourceName* out) {
  if (!module || !type || !text) return false;
  Enumeration state;
  state.text = text;
  state.found = out;
  EnumResourceNamesA(module, type, kVisit, reinterpret_cast<LONG_PTR>(&state));
  return state.done;
}

StringList* LoadStringList(HMODULE module, int stringId) {
  constexpr int kListTextCapacity = 512;  // 511 characters and the terminator
  char text[kListTextCapacity];
  if (LoadResourceText(module, stringId, text, kListTextCapacity) == 0) return nullptr;
  std::vector<std::string> items(1);
  for (const char* c = text; *c; ++c) {
    if (*c == ';') {
      items.emplace_back();
    } else {
      items.back() += *c;
    }
  }
  // Built from the back, so that a node that cannot be had fails the whole list rather
  // than leaving a shorter one.
  StringList* head = nullptr;
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    StringList* pushed = PushStringListNode(head, item->c_str());
    if (pushed == head) {
      FreeStringList(&head);
      return nullptr;
    }
    head = pushed;
  }
  return head;
}

int LoadResourceText(HMODULE module, int stringId, char* buffer, int capacity) {
  if (capacity <= 0) return 0;
  buffer[0] = '\0';
  if (stringId == 0) return 0;
  const int length = LoadStringA(module, static_cast<UINT>(stringId), buffer, capacity);
  if (length <= 0) buffer[0] = '\0';
  return length > 0 ? length : 0;
}

std::string LoadModuleString(int stringId) {
  char text[kResourceTextCapacity];
  LoadResourceText(ModuleInstance(), stringId, text, kResourceTextCapacity);
  return text;
}

}  // namespace vq
