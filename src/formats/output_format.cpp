#include "formats/output_format.h"

namespace vq {

std::unique_ptr<ImageWriter> MakeWriterForFormat(OutputFormat format, const JpegWriteOptions& jpeg) {
  switch (format) {
    case OutputFormat::Tiff: return MakeTiffWriter();
    case OutputFormat::Eps: return MakeEpsWriter();
    case OutputFormat::Jpeg: return MakeJpegWriter(jpeg);
    case OutputFormat::Dcs:
    case OutputFormat::Jpeg2000:
    case OutputFormat::Pdf: return nullptr;
  }
  return nullptr;
}

std::string_view UnwritableFormatReason(OutputFormat format) {
  switch (format) {
    case OutputFormat::Jpeg2000: return "JPEG 2000 files cannot be written. Choose TIFF, JPEG or EPS.";
    case OutputFormat::Pdf: return "PDF files cannot be written. Choose TIFF, JPEG or EPS.";
    case OutputFormat::Dcs: return "DCS files cannot be written. Choose TIFF, JPEG or EPS.";
    default: return {};
  }
}

}  // namespace vq
