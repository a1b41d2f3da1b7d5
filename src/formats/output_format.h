#pragma once
// The output formats of save-to-file and the writer for each.
#include <cstdint>
#include <memory>
#include <string_view>

#include "formats/image_writer.h"

namespace vq {

enum class OutputFormat : std::int32_t { Tiff = 0, Dcs = 1, Eps = 2, Jpeg = 3, Jpeg2000 = 4, Pdf = 5 };

// The output kind that a file extension (with its dot, any case) names: Jpeg for ".jpg",
// ".jpeg" and ".jpe", Pdf for ".pdf", Tiff for ".tif", ".tiff", ".dt", "._dt" and ".eps"
// (which save-to-file treats alike); Tiff with `known` false for anything else.
[[nodiscard]] OutputFormat OutputKindFromExtension(std::string_view extension, bool* known);

// The writer of a format; null for the formats this system cannot write (JPEG 2000, PDF).
[[nodiscard]] std::unique_ptr<ImageWriter> MakeWriterForFormat(OutputFormat format, const JpegWriteOptions& jpeg);

// Why a format has no writer, for the message shown; empty when it has one.
[[nodiscard]] std::string_view UnwritableFormatReason(OutputFormat format);

}  // namespace vq
