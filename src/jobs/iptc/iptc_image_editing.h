#pragma once
// Editing images' IPTC data with the editor: the current frame's, kept as its record of the
// current image's settings store, and image files', remembered for each file.
#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vq {

// The current frame's data, from its record or else the image file; after OK the frame's
// record holds the result. True when the editor was confirmed.
[[nodiscard]] bool EditFrameIptc(HWND owner);
// The files' data, each from where it is kept; after OK each edited file's data is stored
// (the preset file, and the current frame's record for the current image). Several files
// are edited together, with "Add to all" and "Replace in all". True when confirmed.
[[nodiscard]] bool EditIptcOfFiles(HWND owner, std::span<const std::string> paths);
// A block of data that is not yet any image's (the one added to files as they are renamed
// or imported); after OK `block` holds the result. True when confirmed.
[[nodiscard]] bool EditIptcBlock(HWND owner, std::vector<std::uint8_t>& block);

}  // namespace vq
