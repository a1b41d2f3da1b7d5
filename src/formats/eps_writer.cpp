// Encapsulated PostScript of 8-bit grey, RGB or CMYK pixels: one page, sized by the
// resolution, the samples as hexadecimal text that any PostScript interpreter reads.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/image_writer.h"
#include "formats/output_file.h"

namespace vq {
namespace {

constexpr double kPointsPerInch = 72.0;
constexpr std::size_t kHexBytesPerLine = 36;  // 72 characters a line

// The file around the samples; %W %H are pixels, %C channels, %X %Y the size in points.
constexpr const char* kHead =
    "%%!PS-Adobe-3.0 EPSF-3.0\n"
    "%%%%Creator: Vornaquill\n"
    "%%%%BoundingBox: 0 0 %ld %ld\n"
    "%%%%HiResBoundingBox: 0 0 %.4f %.4f\n"
    "%%%%LanguageLevel: %d\n"
    "%%%%Pages: 1\n"
    "%%%%DocumentData: Clean7Bit\n"
    "%%%%EndComments\n"
    "%%%%BeginProlog\n"
    "%%%%EndProlog\n"
    "%%%%Page: 1 1\n"
    "save\n"
    "/rowData %u string def\n"
    "%.4f %.4f scale\n"
    "%u %u 8 [%u 0 0 -%u 0 %u]\n"
    "{currentfile rowData readhexstring pop}\n";
constexpr const char* kTail =
    "restore\n"
    "showpage\n"
    "%%Trailer\n"
    "%%EOF\n";

bool Print(OutputFile& file, const std::string& text) {
  return file.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string Format(const char* pattern, auto... values) {
  const int size = std::snprintf(nullptr, 0, pattern, values...);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, values...);
  return text;
}

class EpsWriter final : public ImageWriter {
 public:
  WriteCode Write(const std::filesystem::path& target, const OutputImage& image, ImageRowSource& source) override {
    if (image.width == 0 || image.height == 0 || image.bitsPerSample != 8 || image.xResolution <= 0 ||
        image.yResolution <= 0)
      return WriteCode::Unsupported;
    const double widthPoints = image.width * kPointsPerInch / image.xResolution;
    const double heightPoints = image.height * kPointsPerInch / image.yResolution;
    const int channels = image.Channels();
    OutputFile file(target);
    if (!file.Ok()) return WriteCode::Failed;
    const unsigned rowBytes = static_cast<unsigned>(image.RowBytes());
    std::string head = Format(kHead, static_cast<long>(widthPoints + 0.999), static_cast<long>(heightPoints + 0.999),
                              widthPoints, heightPoints, channels == 1 ? 1 : 2, rowBytes, widthPoints, heightPoints,
                              image.width, image.height, image.width, image.height, image.height);
    head += channels == 1 ? "image\n" : Format("false %d colorimage\n", channels);
    if (!Print(file, head)) return WriteCode::Failed;

    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line;
    WriteCode code = PullRows(image, source, [&](std::span<const std::uint8_t> row) {
      line.clear();
      for (std::size_t i = 0; i < row.size(); ++i) {
        line += kDigits[row[i] >> 4];
        line += kDigits[row[i] & 15];
        if ((i + 1) % kHexBytesPerLine == 0 || i + 1 == row.size()) line += '\n';
      }
      return Print(file, line) ? WriteCode::Ok : WriteCode::Failed;
    });
    if (code == WriteCode::Ok && !Print(file, kTail)) code = WriteCode::Failed;
    if (code == WriteCode::Ok && !file.Commit()) code = WriteCode::Failed;
    return code;
  }
};

}  // namespace

std::unique_ptr<ImageWriter> MakeEpsWriter() { return std::make_unique<EpsWriter>(); }

}  // namespace vq
