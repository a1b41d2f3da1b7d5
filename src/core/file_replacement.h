#pragma once
// Whole-file replacement: the new bytes go to a file beside the target, every write is
// checked, the file is flushed to the disk, and only a complete file is renamed over the
// old one. A failed save leaves the old file as it was and no partial file behind.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "core/status.h"

namespace vq {

// The file written beside `path` while it is being replaced (numbered on when a file of
// that name exists: no file is written over but the target).
inline constexpr const char* kReplacementSuffix = ".~new";

// AccessDenied when the file beside the target cannot be created; WriteFailed when a write,
// flush or close fails (nothing is renamed) or the complete file cannot take the target's
// place.
Status ReplaceFileContents(const char* path, std::span<const unsigned char> bytes);
// The same for a file made of several pieces, written one after the other.
Status ReplaceFileContents(const char* path,
                           std::initializer_list<std::span<const unsigned char>> pieces);

// Writes go out in pieces of this many bytes, each a step of the write-fault seam
// (core/write_fault.h), as are the flush and the rename.
inline constexpr std::size_t kReplaceWriteChunk = 4096;

}  // namespace vq
