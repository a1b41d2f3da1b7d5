/*
 * Defines the stored form of each format's options: the structs are saved and loaded byte for
 * byte, so their layout is the file format. The member initialisers double as the defaults that a
 * load falls back to. The assertions stop the build when a size or a listed offset changes, since
 * stored records would then be rejected or misread.
 */
#pragma once
// The stored option records of the output formats ('QZOp' records of the preferences
// store): fixed little-endian layouts, defaults when a record is missing or foreign.
#include <cstddef>
#include <cstdint>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "formats/image_writer.h"

namespace vq {

inline constexpr FourCC kOutputOptionsType = MakeFourCC("QZOp");
// The ids equal the OutputFormat codes of the same formats: Dcs 1, Jpeg 3, Jpeg2000 4.
inline constexpr std::int32_t kDcsOptionsId = 1;
inline constexpr std::int32_t kJpegOptionsId = 3;
inline constexpr std::int32_t kJpeg2000OptionsId = 4;
inline constexpr std::int16_t kOutputOptionsVersion = 1;

#pragma pack(push, 1)
// A load accepts a record only at its exact size, 4 bytes here, so adding a field makes existing
// records fall back to the defaults.
struct DcsOptions {
  std::int16_t version = kOutputOptionsVersion;
  std::uint8_t multipleFiles = 0;  // one file per plate
  std::uint8_t reserved = 0;
};
struct JpegOptions {
  std::uint16_t version = kOutputOptionsVersion;
  std::uint16_t quality = 80;  // 1 to 100
  std::uint8_t baseline = 1;
  std::uint8_t optimised = 0;
  std::uint8_t progressive = 0;
  std::uint8_t reserved = 0;
};
// The fixed 32-bit base type gives the field its four bytes and lets a stored value outside the
// three names be held and tested after loading.
enum class Jpeg2000Mode : std::int32_t { Quality = 1, Ratio = 2, FileSize = 3 };
// The reserved fields fill the gaps, so the 32-bit fields stand at multiples of 4 (4, 12 and 16)
// even with packing on.
struct Jpeg2000Options {
  std::uint16_t version = kOutputOptionsVersion;
  std::uint8_t lossless = 0;
  std::uint8_t reserved = 0;
  Jpeg2000Mode mode = Jpeg2000Mode::Quality;
  std::uint16_t quality = 80;
  std::uint16_t reserved2 = 0;
  std::int32_t ratio = 10;
  std::int32_t fileSizeKb = 1000;
};
#pragma pack(pop)
static_assert(sizeof(DcsOptions) == 4 && offsetof(DcsOptions, multipleFiles) == 2);
static_assert(sizeof(JpegOptions) == 8 && offsetof(JpegOptions, quality) == 2 &&
              offsetof(JpegOptions, baseline) == 4 && offsetof(JpegOptions, optimised) == 5 &&
              offsetof(JpegOptions, progressive) == 6);
static_assert(sizeof(Jpeg2000Options) == 20 && offsetof(Jpeg2000Options, lossless) == 2 &&
              offsetof(Jpeg2000Options, mode) == 4 && offsetof(Jpeg2000Options, quality) == 8 &&
              offsetof(Jpeg2000Options, ratio) == 12 &&
              offsetof(Jpeg2000Options, fileSizeKb) == 16);

// Missing, short or out-of-range records give the defaults.
[[nodiscard]] DcsOptions LoadDcsOptions(ResourceFile store);
[[nodiscard]] JpegOptions LoadJpegOptions(ResourceFile store);
[[nodiscard]] Jpeg2000Options LoadJpeg2000Options(ResourceFile store);
// The save functions return false when the store did not take the record.
[[nodiscard]] bool SaveDcsOptions(ResourceFile store, const DcsOptions& options);
[[nodiscard]] bool SaveJpegOptions(ResourceFile store, const JpegOptions& options);
[[nodiscard]] bool SaveJpeg2000Options(ResourceFile store, const Jpeg2000Options& options);

// The encoder settings of a stored record.
[[nodiscard]] JpegWriteOptions ToWriteOptions(const JpegOptions& options);

}  // namespace vq
