#pragma once
// Copies and moves of whole files that never lose one: a copy is written under a free name
// beside its destination, checked against the source's length, pushed to the disk and only
// then given its name; a move renames, or across volumes copies and removes the source once
// the copy stands. A failure leaves every file as it was and nothing beside them.
#include <cstdint>
#include <functional>
#include <string>

#include "core/status.h"

namespace vq {

enum class ExistingFile { kKeep, kReplace };

// Told the bytes copied so far and the whole; false stops the copy (Cancelled).
using CopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// NotFound when the source cannot be read; AccessDenied when `destination` exists and
// `existing` keeps it, or nothing can be written beside it; WriteFailed when a write, flush
// or rename fails; Cancelled when the progress said so. The copy takes the source's
// modification time.
Status CopyFileSafely(const std::string& source, const std::string& destination,
                      ExistingFile existing, const CopyProgress& progress = {});

// Moves a file to a name that must be free; the source goes only once the file stands
// under its new name (the codes of CopyFileSafely).
Status MoveFileSafely(const std::string& source, const std::string& destination);

// Bytes a copy reads and writes at a time; each write is a step of the write-fault seam
// (core/write_fault.h), as are the flush and the rename.
inline constexpr std::size_t kCopyChunk = 1 << 20;

}  // namespace vq
