// Files made by another program decode as that program decodes them. The files and that
// program's own decodings (16-bit PAM) are made at test set-up by make_samples.sh.
#include <doctest/doctest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "formats/image_reader_factory.h"
#include "formats/image_resources.h"

namespace vq {
namespace {

struct Pam {
  std::uint32_t width = 0, height = 0, depth = 0, maxValue = 0;
  std::string tupleType;
  std::vector<std::uint16_t> samples;  // interleaved
};

// Reads the text header up to ENDHDR, then the samples as one block. Returns false for another
// magic, a depth other than 16 bits, or too few bytes; pam may then be partly filled.
bool ReadPam(const std::filesystem::path& path, Pam& pam) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != "P7") return false;
  // Keys may come in any order, and unknown ones are passed over.
  while (std::getline(in, line) && line != "ENDHDR") {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "WIDTH") fields >> pam.width;
    if (key == "HEIGHT") fields >> pam.height;
    if (key == "DEPTH") fields >> pam.depth;
    if (key == "MAXVAL") fields >> pam.maxValue;
    if (key == "TUPLTYPE") fields >> pam.tupleType;
  }
  if (pam.maxValue != 65535) return false;
  // Widened to size_t before multiplying, so a large picture does not overflow 32 bits.
  std::vector<std::uint8_t> bytes(std::size_t{pam.width} * pam.height * pam.depth * 2);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return false;
  pam.samples.resize(bytes.size() / 2);
  for (std::size_t i = 0; i < pam.samples.size(); ++i) {
    // PAM stores the high byte first: 0x12 0x34 becomes 0x1234 whatever the machine's own order.
    pam.samples[i] = static_cast<std::uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  }
  return true;
}

// An unset variable gives an empty path, which both tests take as having no samples.
std::filesystem::path SampleFolder() {
  const char* folder = std::getenv("VQ_FORMAT_SAMPLES");
  if (folder == nullptr) return {};
  std::string path = folder;
#ifdef _WIN32
  // For example, /tmp/samples becomes Z:/tmp/samples.
  if (!path.empty() && path.front() == '/') path = "Z:" + path;  // the host's root under Wine
#endif
  return path;
}

}  // namespace

TEST_CASE("files made by another program decode as that program decodes them") {
  const std::filesystem::path folder = SampleFolder();
  std::vector<std::filesystem::path> files;
  if (!folder.empty() && std::filesystem::is_directory(folder)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      // Each sample lies beside its reference, whose name is the sample's with .pam added: x.jpg
      // and x.jpg.pam.
      if (entry.path().extension() != ".pam") files.push_back(entry.path());
    }
  }
  if (files.empty()) {
    MESSAGE("no samples from another program (convert missing?): skipped");
    return;
  }
  // Once there are samples at all, a set-up that made only a few must fail instead of passing on
  // those few.
  CHECK(files.size() >= 30);
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    CAPTURE(name);
    Pam reference;
    REQUIRE(ReadPam(file.string() + ".pam", reference));
    std::unique_ptr<ImageReader> opened = OpenImageFile(file).ValueOr(nullptr);
    REQUIRE(opened);
    ImageReader& reader = *opened;
    ImageInfo info;
    REQUIRE(reader.ReadInfo(info) == Status::Ok());
    CHECK(info.width == reference.width);
    CHECK(info.height == reference.height);
    // The reference carries alpha as a further channel; the readers deliver colour planes.
    const std::uint32_t colour = reference.tupleType.rfind("GRAYSCALE", 0) == 0 ||
                                         reference.tupleType.rfind("BLACKANDWHITE", 0) == 0
                                     ? 1
                                 : reference.tupleType.rfind("CMYK", 0) == 0 ? 4
                                                                             : 3;
    // Grey files sometimes come back from the other program as RGB of three equal channels.
    const bool greyAsRgb = info.planes == 1 && colour == 3;
    // The plane count must agree before samples are compared, because it decides which reference
    // channel each plane is held against.
    REQUIRE((info.planes == colour || greyAsRgb));
    // Shallower files are asked for at 16 bits too, so one comparison on the 0 to 65535 scale
    // serves for all depths.
    reader.SetDeliveredBits(16);
    const bool lossy = file.extension() == ".jpg" || name.find("jpeg") != std::string::npos;
    // 65535 / 255 = 257, so one 8-bit step is 257 here; lossy files may be four such steps off,
    // 1028.
    const int tolerance =
        lossy ? 4 * 257 : 257;  // one 8-bit step for rounding of palettes and depths
    int worst = 0;
    double total = 0;
    std::vector<std::uint16_t> line(info.width);
    for (std::uint32_t y = 0; y < info.height; ++y) {
      for (int p = 0; p < info.planes; ++p) {
        std::uint32_t count = info.width;
        // Lines count from 1 in the reader and from 0 in the reference.
        REQUIRE(reader.ReadLine(y + 1, 0, p, line.data(), count) == Status::Ok());
        for (std::uint32_t x = 0; x < info.width; ++x) {
          // The reference is interleaved and its depth counts alpha, so the stride is depth, not
          // the plane count. For width 4 and depth 3, the sample at x = 2, y = 1, plane 1 is (4 +
          // 2) * 3 + 1 = 19. A grey file held against RGB is compared with the first channel.
          const int want =
              reference.samples[(std::size_t{y} * reference.width + x) * reference.depth +
                                static_cast<std::size_t>(p)];
          const int diff = std::abs(static_cast<int>(line[x]) - want);
          worst = std::max(worst, diff);
          total += diff;
        }
      }
    }
    CHECK(worst <= tolerance);
    // The mean is held tighter than the worst sample, at about half an 8-bit step or one whole
    // step for lossy files. A small shift over the whole picture would pass the first check but
    // not this one.
    CHECK(total / (static_cast<double>(info.width) * info.height * info.planes) <=
          (lossy ? 257.0 : 129.0));
  }
}

TEST_CASE("metadata written by another program reads back") {
  const std::filesystem::path folder = SampleFolder();
  int found = 0;
  // The same values are expected from all three, so the container and byte order must make no
  // difference.
  for (const char* name : {"exif-tagged.jpg", "exif-tagged.tif", "exif-tagged-big-endian.tif"}) {
    const std::filesystem::path file = folder / name;
    if (folder.empty() || !std::filesystem::exists(file)) continue;
    ++found;
    CAPTURE(std::string(name));
    std::unique_ptr<ImageReader> opened = OpenImageFile(file).ValueOr(nullptr);
    REQUIRE(opened);
    ImageInfo info;
    REQUIRE(opened->ReadInfo(info) == Status::Ok());
    const ExifMetadata& exif = opened->Exif();
    CHECK(exif.Number(ExifDirectory::Main, kOrientationTag) == 6);
    CHECK(exif.Text(ExifDirectory::Main, 315) == "A. Person");
    CHECK(exif.Text(ExifDirectory::Exif, 33434, {.asFraction = true}) == "1/250");
    CHECK(exif.Text(ExifDirectory::Exif, 33437) == "2.8");
    CHECK(exif.Text(ExifDirectory::Gps, 1) == "N");
    // The last argument picks one value out of a tag that holds several: 48 is the first, 30 the
    // second.
    CHECK(exif.Number(ExifDirectory::Gps, 2, 0) == 48);
    CHECK(exif.Number(ExifDirectory::Gps, 2, 1) == 30);
    const auto iptc = opened->IptcBlock();
    const auto caption = FindIptcDataset(iptc, 2, 120);
    REQUIRE(caption);
    // The dataset comes back with its header: marker, record, number and two length bytes. The
    // text starts after these five.
    CHECK(std::string(caption->begin() + 5, caption->end()) == "A caption");
  }
  // A set-up that tagged only some of the files is an error, not a reason to skip.
  CHECK((found == 0 || found == 3));
  if (found == 0) MESSAGE("no files tagged by another program (exiftool missing?): skipped");
}

}  // namespace vq
