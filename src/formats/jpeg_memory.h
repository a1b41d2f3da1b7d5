#pragma once
// Memory source and destination managers and the jumping error manager for the 8-bit JPEG
// library. Include only from files that use the 8-bit library.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace vq {

// Error manager whose fatal errors jump back to `jump`; set it up before creating the codec
// and call setjmp(trap.jump) in the function that owns the codec.
struct JpegErrorTrap {
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
  bool truncated = false;  // the data ended before the image did
};
void InstallJpegErrorTrap(JpegErrorTrap& trap, jpeg_common_struct& codec);

// Reads compressed data from memory; `data` must outlive the decompressor's use of it.
void SetJpegMemorySource(jpeg_decompress_struct& decompressor, const std::uint8_t* data,
                         std::size_t length);

// Writes compressed data into `buffer`, enlarging it by half whenever it fills up; after
// jpeg_finish_compress the vector holds exactly the compressed bytes.
struct JpegMemoryDestination {
  jpeg_destination_mgr manager{};
  std::vector<std::uint8_t>* buffer = nullptr;
};
void SetJpegMemoryDestination(jpeg_compress_struct& compressor, JpegMemoryDestination& destination,
                              std::vector<std::uint8_t>& buffer);

}  // namespace vq
