#pragma once
// Access to the module's own resources. A named resource holds a NUL-terminated name in
// its first 256 bytes and its payload after them; shorter resources are not named ones.
#include <windows.h>

#include <string>

#include <cstddef>
#include <cstdint>

namespace vq {

struct StringList;

inline constexpr DWORD kNamedResourceHeader = 256;

[[nodiscard]] int CountResources(HMODULE module, const char* type);
// `destination` holds 256 bytes.
bool LoadResourceString(HMODULE module, const char* type, const char* name, char* destination);
bool ResourcePayloadSize(HMODULE module, const char* type, const char* name, DWORD* size);
bool CopyResourcePayload(HMODULE module, const char* type, const char* name, void* destination,
                         std::int32_t capacity);
// The resource's bytes (owned by the module) and, when asked, their count.
[[nodiscard]] const void* LoadResourceData(HMODULE module, const char* type, const char* name,
                                           DWORD* size);
// The name text of the index-th (1-based) resource of the type.
bool GetIndResourceString(HMODULE module, const char* type, int index, char* destination);
// The resource name as enumeration gives it: an integer id (IS_INTRESOURCE) or a text,
// copied into `nameBuffer` (256 bytes) when it is a text.
struct ResourceName {
  WORD id = 0;
  char text[256] = {};
  [[nodiscard]] bool IsId() const { return text[0] == '\0'; }
  [[nodiscard]] const char* Pointer() const { return IsId() ? MAKEINTRESOURCEA(id) : text; }
};
bool FindResourceByString(HMODULE module, const char* type, const char* text, ResourceName* out);

// Loads a string table text (at most 511 characters) and splits it at every ';'. Null when
// the string is missing or empty. The caller owns the list.
[[nodiscard]] StringList* LoadStringList(HMODULE module, int stringId);

// A string-table text, cut to capacity - 1 characters; an empty text when missing.
int LoadResourceText(HMODULE module, int stringId, char* buffer, int capacity);
inline constexpr int kResourceTextCapacity = 256;
// A string-table text of this module (ModuleInstance), at most 255 characters.
[[nodiscard]] std::string LoadModuleString(int stringId);

}  // namespace vq
