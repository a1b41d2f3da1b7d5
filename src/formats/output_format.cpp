/*
 * Maps extensions and stored codes to output formats, tests whether a picture's data suits a
 * format, and creates the writer. An extension or code that matches nothing falls back to TIFF.
 * Testing and creating are separate steps: JPEG 2000 passes TestOutputFormat yet gets a null
 * writer, so a caller must check the pointer and can take the message from UnwritableFormatReason.
 */
#include "formats/output_format.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vq {
namespace {

// The sizes are compared first because std::equal reads b for the full length of a; the casts are
// needed because toupper is undefined for a negative char.
bool SameWithoutCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

OutputFormat OutputKindFromExtension(std::string_view extension, bool* known) {
  struct Kind {
    std::string_view extension;
    OutputFormat format;
  };
  // The count must equal the entries: a spare one would hold an empty extension and so match a
  // name that has none.
  static constexpr std::array<Kind, 9> kKinds = {{{".JPG", OutputFormat::Jpeg},
                                                  {".JPEG", OutputFormat::Jpeg},
                                                  {".JPE", OutputFormat::Jpeg},
                                                  {".PDF", OutputFormat::Pdf},
                                                  {".TIF", OutputFormat::Tiff},
                                                  {".TIFF", OutputFormat::Tiff},
                                                  {"._DT", OutputFormat::Tiff},
                                                  {".DT", OutputFormat::Tiff},
                                                  {".EPS", OutputFormat::Tiff}}};
  for (const Kind& kind : kKinds) {
    if (SameWithoutCase(extension, kind.extension)) {
      if (known != nullptr) *known = true;
      return kind.format;
    }
  }
  if (known != nullptr) *known = false;
  return OutputFormat::Tiff;
}

Status TestOutputFormat(OutputFormat format, const OutputDataKind& data) {
  switch (format) {
    case OutputFormat::Dcs:
      // Grey, RGB output or a depth other than 8 is refused, so the defaults of OutputDataKind (8
      // bits, RGB) fail here, while they pass for EPS and JPEG.
      if (data.bitsPerSample != 8 || data.grey || data.colourModelRgb) return kDcsNeedsCmyk;
      break;
    case OutputFormat::Eps:
      if (data.bitsPerSample == 1 || data.bitsPerSample == 16) return kEpsRefusesLineArtAndDeep;
      break;
    case OutputFormat::Jpeg:
      if (data.bitsPerSample == 1 || data.outputModeLab) return kJpegRefusesLineArt;
      break;
    case OutputFormat::Pdf:
      if (data.bitsPerSample != 8 || !data.colourModelRgb || data.outputModeLab ||
          !data.pageSaverAvailable)
        return kPdfNeedsRgb;
      break;
    case OutputFormat::Tiff:
    case OutputFormat::Jpeg2000:
      break;
  }
  return Status::Ok();
}

std::unique_ptr<ImageWriter> MakeWriterForFormat(OutputFormat format,
                                                 const JpegWriteOptions& jpeg) {
  switch (format) {
    case OutputFormat::Tiff:
      return MakeTiffWriter();
    case OutputFormat::Eps:
      return MakeEpsWriter();
    case OutputFormat::Jpeg:
      return MakeJpegWriter(jpeg);
    case OutputFormat::Dcs:
      return MakeDcsWriter();
    case OutputFormat::Jpeg2000:
    case OutputFormat::Pdf:
      return nullptr;
  }
  return nullptr;
}

// The formats named here must be those for which MakeWriterForFormat returns null.
std::string_view UnwritableFormatReason(OutputFormat format) {
  switch (format) {
    case OutputFormat::Jpeg2000:
      return "JPEG 2000 files cannot be written. Choose TIFF, JPEG, EPS or DCS.";
    case OutputFormat::Pdf:
      return "PDF files cannot be written. Choose TIFF, JPEG, EPS or DCS.";
    default:
      return {};
  }
}

// The range is tested before the cast and relies on Tiff and Pdf being the lowest and highest
// codes: 3 gives Jpeg, while -1 and 6 give Tiff.
OutputFormat OutputFormatOfCode(std::int32_t code) {
  return code >= static_cast<std::int32_t>(OutputFormat::Tiff) &&
                 code <= static_cast<std::int32_t>(OutputFormat::Pdf)
             ? static_cast<OutputFormat>(code)
             : OutputFormat::Tiff;
}

}  // namespace vq
