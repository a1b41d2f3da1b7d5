#pragma once
// String-table texts kept as string-list records of a store.
#include <windows.h>

#include <cstdint>

#include "core/resource_file.h"

namespace vq {

// Splits string `stringId` of `module` at each ';' and writes the items as 'STR#' record
// `recordId` with an empty name; a missing string gives an empty list.
bool StoreStringResource(HMODULE module, ResourceFile store, int stringId, std::int32_t recordId);

}  // namespace vq
