#pragma once
// Opens the reader that a file's extension calls for. Opening reads nothing but the file's
// size; the header is read on the reader's first information call.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "core/status.h"
#include "formats/image_reader.h"

namespace vq {

// The reader of the file, or kNoReaderForFile, kFileNotOpened, kCameraRawRefused (a camera raw
// file that no camera-raw reader decodes: a maker's own format) or kNotEnoughMemory.
[[nodiscard]] Result<std::unique_ptr<ImageReader>> OpenImageFile(const std::filesystem::path& path);
// The ICC profile the image file carries; empty when it has none or cannot be read.
[[nodiscard]] std::vector<std::uint8_t> EmbeddedProfileOf(const std::filesystem::path& path);

// A reader over the caller's bytes, which must outlive it.
[[nodiscard]] std::unique_ptr<ImageReader> OpenImageMemory(std::span<const std::uint8_t> bytes,
                                                           ImageFormat format);

// True when the reader has a file or memory source.
[[nodiscard]] inline bool IsReaderOpen(const ImageReader* reader) {
  return reader != nullptr && reader->IsOpen();
}

}  // namespace vq
