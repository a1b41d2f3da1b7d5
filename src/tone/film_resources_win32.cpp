/*
 * Reads film resources and strings from a loaded module and hands back copies that the caller
 * owns. ResourceIds passes the address of its local vector through the enumeration to CollectId,
 * which appends the accepted ids in the order they arrive, unsorted. Resource and String give
 * nullopt when the load yields nothing.
 */
#include "tone/film_resources.h"

#include "core/win32_callbacks.h"

#include "ui/module_resources.h"
#include "ui/string_resource_record.h"

namespace vq {
namespace {

constexpr std::int32_t kLastResourceId = 2000;

BOOL CollectId(HMODULE, LPCSTR, LPSTR name, LONG_PTR context) {
  // Only integer names 1..2000 are films.
  if (IS_INTRESOURCE(name)) {
    // An integer name is the id itself held in the pointer value, so it is cast and not read as
    // text.
    const auto id = static_cast<std::int32_t>(reinterpret_cast<ULONG_PTR>(name));
    if (id >= 1 && id <= kLastResourceId)
      reinterpret_cast<std::vector<std::int32_t>*>(context)->push_back(id);
  }
  // TRUE keeps the enumeration going, so a skipped name does not end it.
  return TRUE;
}

}  // namespace

std::vector<std::int32_t> ModuleFilmResources::ResourceIds(const std::string& type) {
  std::vector<std::int32_t> ids;
  EnumResourceNamesA(module_, type.c_str(),
                     Guarded<"CollectFilmResourceId", CollectId, FALSE>::Proc,
                     reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}

std::optional<std::vector<std::uint8_t>> ModuleFilmResources::Resource(const std::string& type,
                                                                       std::int32_t id) {
  DWORD size = 0;
  const auto* data = static_cast<const std::uint8_t*>(
      LoadResourceData(module_, type.c_str(), MAKEINTRESOURCEA(id), &size));
  if (data == nullptr) return std::nullopt;
  return std::vector<std::uint8_t>(data, data + size);
}

std::optional<std::string> ModuleFilmResources::String(std::int32_t id) {
  char text[kResourceTextCapacity];
  if (LoadResourceText(module_, id, text, kResourceTextCapacity) <= 0) return std::nullopt;
  return std::string(text);
}

bool ModuleFilmResources::StoreStringList(ResourceFile store, std::int32_t id) {
  return StoreStringResource(module_, store, id, id);
}

}  // namespace vq
