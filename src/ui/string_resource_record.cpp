/*
 * Turns a module's string-table text into a string-list record and reports whether the write
 * succeeded.
 */
#include "ui/string_resource_record.h"

#include "core/string_list.h"
#include "ui/module_resources.h"

namespace vq {

bool StoreStringResource(HMODULE module, ResourceFile store, int stringId, std::int32_t recordId) {
  StringListPtr items(LoadStringList(module, stringId));
  return WriteStringList(store, recordId, items.get(), "").IsOk();
}

}  // namespace vq
