#pragma once
// The camera-raw reader lives with the raw decoder, above this layer; it registers its
// maker here at start. Until then, and for the makers' own formats it does not read, the
// factory refuses camera raw files.
#include <filesystem>
#include <memory>
#include <string_view>

#include "formats/byte_source.h"
#include "formats/image_reader.h"

namespace vq {

struct CameraRawReaderMaker {
  // True for the extensions (with or without the dot) that the reader decodes.
  bool (*reads)(std::string_view extension) = nullptr;
  // A reader over the source; `path` is empty for memory sources.
  std::unique_ptr<ImageReader> (*make)(std::unique_ptr<ByteSource> source,
                                       const std::filesystem::path& path) = nullptr;
};

// Replaces the registered maker; a default-constructed one removes it.
void RegisterCameraRawReader(CameraRawReaderMaker maker);
[[nodiscard]] CameraRawReaderMaker RegisteredCameraRawReader();

}  // namespace vq
