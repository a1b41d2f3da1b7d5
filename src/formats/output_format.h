#pragma once
// The output formats of save-to-file and the writer for each.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/status.h"
#include "formats/image_writer.h"
#include "formats/resource_ids.h"

namespace vq {

enum class OutputFormat : std::int32_t {
  Tiff = 0,
  Dcs = 1,
  Eps = 2,
  Jpeg = 3,
  Jpeg2000 = 4,
  Pdf = 5
};

// The format of a stored format code; TIFF for a code that names none.
[[nodiscard]] OutputFormat OutputFormatOfCode(std::int32_t code);

// The output kind that a file extension (with its dot, any case) names: Jpeg for ".jpg",
// ".jpeg" and ".jpe", Pdf for ".pdf", Tiff for ".tif", ".tiff", ".dt", "._dt" and ".eps"
// (which save-to-file treats alike); Tiff with `known` false for anything else.
[[nodiscard]] OutputFormat OutputKindFromExtension(std::string_view extension, bool* known);

// What decides whether a picture can be stored in a format: taken from the frame's
// settings and the options by the caller.
struct OutputDataKind {
  int bitsPerSample = 8;            // 1, 8 or 16
  bool grey = false;                // one channel
  bool colourModelRgb = true;       // the RGB colour-model option (clear: CMYK output)
  bool outputModeLab = false;       // internal-to-output mode 4
  bool pageSaverAvailable = false;  // the companion library's page saver is bound
};

// The refusals, with the messages that explain them.
inline constexpr Status kJpegRefusesLineArt{StatusCode::Unsupported, IDS_JPEG_REFUSES_LINE_ART};
inline constexpr Status kDcsNeedsCmyk{StatusCode::Unsupported, IDS_DCS_NEEDS_CMYK};
inline constexpr Status kEpsRefusesLineArtAndDeep{StatusCode::Unsupported,
                                                  IDS_EPS_REFUSES_LINE_ART_AND_DEEP};
inline constexpr Status kPdfNeedsRgb{StatusCode::Unsupported, IDS_PDF_NEEDS_RGB};

// Ok when the data can be written in the format, else its refusal. TIFF and JPEG 2000 always
// pass (the latter is refused later, at writing).
[[nodiscard]] Status TestOutputFormat(OutputFormat format, const OutputDataKind& data);

// The writer of a format; null for the formats this system cannot write (JPEG 2000, PDF).
[[nodiscard]] std::unique_ptr<ImageWriter> MakeWriterForFormat(OutputFormat format,
                                                               const JpegWriteOptions& jpeg);

// Why a format has no writer, for the message shown; empty when it has one.
[[nodiscard]] std::string_view UnwritableFormatReason(OutputFormat format);

}  // namespace vq
