#pragma once
// Whole-file replacement for the preference documents: the new bytes go to a file beside
// the target, every write is checked, and only a complete file is renamed over the old
// one. A failed save leaves the old file as it was and no partial file behind.
#include <cstdint>
#include <span>

namespace vq {

// The file written beside `path` while it is being replaced.
inline constexpr const char* kReplacementSuffix = ".~new";

enum class ReplaceResult : std::uint8_t {
  Done,
  NotCreated,   // the file beside the target could not be created
  WriteFailed,  // a write, flush or close failed; nothing was renamed
  NotRenamed,   // the complete file could not take the target's place
};

[[nodiscard]] ReplaceResult ReplaceFileContents(const char* path,
                                                std::span<const unsigned char> bytes);

// Writes go out in pieces of this many bytes, each a step of the write-fault seam
// (core/write_fault.h), as are the flush and the rename.
inline constexpr std::size_t kReplaceWriteChunk = 4096;

}  // namespace vq
