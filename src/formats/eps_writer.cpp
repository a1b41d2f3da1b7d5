// Encapsulated PostScript of 8-bit grey, RGB, CMYK or Lab pixels: one page, sized by the
// resolution, the samples as hexadecimal text that any PostScript interpreter reads.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
    "%s"
    "%%%%EndComments\n"
    "%%%%BeginProlog\n"
    "%%%%EndProlog\n"
    "%%%%Page: 1 1\n"
    "save\n"
    "/rowData %u string def\n"
    "%.4f %.4f scale\n";
// Device grey, RGB or CMYK samples: %W %H and the image matrix.
constexpr const char* kDeviceImage =
    "%u %u 8 [%u 0 0 -%u 0 %u]\n"
    "{currentfile rowData readhexstring pop}\n";
// CIE L*a*b* (D50) samples: L from 0 to 100 over the byte, a and b offset by 128.
constexpr const char* kLabImage =
    "/labCube {dup 6 29 div ge {dup dup mul mul} {4 29 div sub 108 841 div mul} ifelse} bind def\n"
    "[/CIEBasedABC <<\n"
    " /RangeABC [0 100 -128 127 -128 127]\n"
    " /DecodeABC [{16 add 116 div} bind {500 div} bind {200 div} bind]\n"
    " /MatrixABC [1 1 1 1 0 0 0 0 -1]\n"
    " /DecodeLMN [{labCube 0.9642 mul} bind {labCube} bind {labCube 0.8249 mul} bind]\n"
    " /WhitePoint [0.9642 1 0.8249]\n"
    ">>] setcolorspace\n"
    "<< /ImageType 1 /Width %u /Height %u /BitsPerComponent 8\n"
    " /Decode [0 100 -128 127 -128 127] /ImageMatrix [%u 0 0 -%u 0 %u]\n"
    " /DataSource {currentfile rowData readhexstring pop} >>\n"
    "image\n";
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

// The text of an EPS file up to its samples, for `channels` samples a pixel.
std::string EpsHead(const OutputImage& image, int channels, const std::string& comments) {
  const double widthPoints = image.width * kPointsPerInch / image.xResolution;
  const double heightPoints = image.height * kPointsPerInch / image.yResolution;
  const unsigned rowBytes = image.width * static_cast<unsigned>(channels);
  std::string head =
      Format(kHead, static_cast<long>(widthPoints + 0.999), static_cast<long>(heightPoints + 0.999),
             widthPoints, heightPoints, channels == 1 ? 1 : 2, comments.c_str(), rowBytes,
             widthPoints, heightPoints);
  const std::uint32_t w = image.width, h = image.height;
  if (channels == 3 && image.colour == OutputColour::Lab)
    return head + Format(kLabImage, w, h, w, h, h);
  head += Format(kDeviceImage, w, h, w, h, h);
  head += channels == 1 ? "image\n" : Format("false %d colorimage\n", channels);
  return head;
}

void AppendHex(std::string& text, std::span<const std::uint8_t> bytes, bool invert) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t value = invert ? static_cast<std::uint8_t>(255 - bytes[i]) : bytes[i];
    text += kDigits[value >> 4];
    text += kDigits[value & 15];
    if ((i + 1) % kHexBytesPerLine == 0 || i + 1 == bytes.size()) text += '\n';
  }
}

bool Acceptable(const OutputImage& image) {
  return image.width > 0 && image.height > 0 && image.bitsPerSample == 8 && image.xResolution > 0 &&
         image.yResolution > 0;
}

constexpr std::size_t kPlates = 4;
constexpr const char* kInks[kPlates] = {"Cyan", "Magenta", "Yellow", "Black"};

// One ink's samples of a CMYK row, as a grey plate shows them: dark where the ink prints.
void AppendPlateRow(std::string& text, std::span<const std::uint8_t> row, std::size_t plate,
                    std::vector<std::uint8_t>& ink) {
  for (std::size_t x = 0; x < ink.size(); ++x) ink[x] = row[x * kPlates + plate];
  AppendHex(text, ink, true);
}

using PlateFiles = std::array<std::unique_ptr<OutputFile>, kPlates>;

// Pulls the CMYK rows into the composite and, ink by ink, into the plates.
Status WriteCompositeAndPlates(const OutputImage& image, ImageRowSource& source,
                               OutputFile& composite, PlateFiles& plates) {
  std::string line;
  std::vector<std::uint8_t> ink(image.width);
  return PullRows(image, source, [&](std::span<const std::uint8_t> row) {
    line.clear();
    AppendHex(line, row, false);
    if (!Print(composite, line)) return kWriteFailed;
    for (std::size_t p = 0; p < kPlates; ++p) {
      line.clear();
      AppendPlateRow(line, row, p, ink);
      if (!Print(*plates[p], line)) return kWriteFailed;
    }
    return Status::Ok();
  });
}

class EpsWriter final : public ImageWriter {
 public:
  Status Write(const std::filesystem::path& target, const OutputImage& image,
               ImageRowSource& source) override {
    if (!Acceptable(image)) return kLayoutUnwritable;
    OutputFile file(target);
    if (!file.Ok()) return kWriteFailed;
    if (!Print(file, EpsHead(image, image.Channels(), {}))) return kWriteFailed;
    std::string line;
    Status code = PullRows(image, source, [&](std::span<const std::uint8_t> row) {
      line.clear();
      AppendHex(line, row, false);
      return Print(file, line) ? Status::Ok() : kWriteFailed;
    });
    if (code.IsOk() && !Print(file, kTail)) code = kWriteFailed;
    if (code.IsOk() && !file.Commit()) code = kWriteFailed;
    return code;
  }
};

// A single-file colour separation: the CMYK composite, then one grey plate per ink (dark
// where the ink prints), each plate found through its offset and length in the header.
class DcsWriter final : public ImageWriter {
 public:
  Status Write(const std::filesystem::path& target, const OutputImage& image,
               ImageRowSource& source) override {
    if (!Acceptable(image) || image.colour != OutputColour::Cmyk) return kLayoutUnwritable;
    OutputFile file(target);
    PlateFiles plates;  // work files, never committed
    for (std::size_t p = 0; p < kPlates; ++p) {
      std::filesystem::path work = target;
      work += "." + std::to_string(p);
      plates[p] = std::make_unique<OutputFile>(work);
      if (!plates[p]->Ok()) return kWriteFailed;
    }
    if (!file.Ok()) return kWriteFailed;
    std::string comments = "%%DocumentProcessColors: Cyan Magenta Yellow Black\n";
    std::array<std::size_t, kPlates> fieldAt{};
    for (std::size_t p = 0; p < kPlates; ++p) {
      comments += Format("%%%%PlateFile: (%s) EPS #", kInks[p]);
      fieldAt[p] = comments.size();
      comments += PlateField(0, 0) + "\n";
    }
    const std::string head = EpsHead(image, 4, comments);
    const std::size_t commentsAt = head.find("%%DocumentProcessColors");
    if (!Print(file, head)) return kWriteFailed;

    Status code = WriteCompositeAndPlates(image, source, file, plates);
    if (code.IsOk() && !Print(file, kTail)) code = kWriteFailed;
    for (std::size_t p = 0; p < kPlates && code.IsOk(); ++p) {
      const std::uint64_t start = file.Tell();
      if (!Print(file, EpsHead(image, 1, {})) || !Append(file, *plates[p]) || !Print(file, kTail)) {
        code = kWriteFailed;
        break;
      }
      const std::uint64_t end = file.Tell();
      if (!file.Seek(commentsAt + fieldAt[p]) || !Print(file, PlateField(start, end - start)) ||
          !file.Seek(end))
        code = kWriteFailed;
    }
    if (code.IsOk() && !file.Commit()) code = kWriteFailed;
    return code;
  }

 private:
  // Fixed width, so that the header can be filled in once the plates' places are known.
  static std::string PlateField(std::uint64_t offset, std::uint64_t length) {
    return Format("%010llu %010llu", static_cast<unsigned long long>(offset),
                  static_cast<unsigned long long>(length));
  }

  static bool Append(OutputFile& file, OutputFile& work) {
    const std::uint64_t size = work.Size();
    if (!work.Seek(0)) return false;
    std::vector<std::uint8_t> chunk(1 << 16);
    for (std::uint64_t done = 0; done < size;) {
      const std::size_t got = work.Read(std::span(chunk).first(
          static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - done))));
      if (got == 0 || !file.Write(std::span(chunk).first(got))) return false;
      done += got;
    }
    return true;
  }
};

// A separation in five files: the CMYK composite, whose comments name the four plate files
// beside it, and one grey EPS file per ink. All five are written aside and replace their
// targets only when every one is complete.
class DcsPlateFilesWriter final : public ImageWriter {
 public:
  Status Write(const std::filesystem::path& target, const OutputImage& image,
               ImageRowSource& source) override {
    if (!Acceptable(image) || image.colour != OutputColour::Cmyk) return kLayoutUnwritable;
    static constexpr const char* kPlateExtensions[kPlates] = {".C", ".M", ".Y", ".K"};
    OutputFile file(target);
    if (!file.Ok()) return kWriteFailed;
    PlateFiles plates;
    std::string comments = "%%DocumentProcessColors: Cyan Magenta Yellow Black\n";
    for (std::size_t p = 0; p < kPlates; ++p) {
      std::filesystem::path plate = target;
      plate.replace_extension(kPlateExtensions[p]);
      plates[p] = std::make_unique<OutputFile>(plate);
      if (!plates[p]->Ok()) return kWriteFailed;
      comments += Format("%%%%%sPlate: %s\n", kInks[p], plate.filename().string().c_str());
    }
    if (!Print(file, EpsHead(image, 4, comments))) return kWriteFailed;
    const std::string plateHead = EpsHead(image, 1, {});
    for (const auto& plate : plates) {
      if (!Print(*plate, plateHead)) return kWriteFailed;
    }
    Status code = WriteCompositeAndPlates(image, source, file, plates);
    if (!code.IsOk()) return code;
    if (!Print(file, kTail)) return kWriteFailed;
    for (const auto& plate : plates) {
      if (!Print(*plate, kTail)) return kWriteFailed;
    }
    // The plates go first: a composite is never left naming plates that are not there.
    for (const auto& plate : plates) {
      if (!plate->Commit()) return kWriteFailed;
    }
    return file.Commit() ? Status::Ok() : kWriteFailed;
  }
};

}  // namespace

std::unique_ptr<ImageWriter> MakeEpsWriter() { return std::make_unique<EpsWriter>(); }
std::unique_ptr<ImageWriter> MakeDcsWriter() { return std::make_unique<DcsWriter>(); }
std::unique_ptr<ImageWriter> MakeDcsPlateFilesWriter() {
  return std::make_unique<DcsPlateFilesWriter>();
}

}  // namespace vq
