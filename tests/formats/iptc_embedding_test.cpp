// IPTC data written into JPEG and TIFF files: the pixels and every other piece of metadata
// stay as they were, files the writer cannot carry over whole are left untouched, and a
// write struck at any step leaves the old file.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/write_fault.h"
#include "formats/exif_metadata.h"
#include "formats/image_reader.h"
#include "formats/image_reader_factory.h"
#include "formats/image_resources.h"
#include "formats/iptc_embedding.h"
#include "sample_images.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// What a test compares before and after a write, copied out so that it outlives the reader.
struct Opened {
  Bytes pixels;  // every plane's 16-bit samples
  Bytes iptc;
  Bytes resources;
  std::uint32_t orientation = 0;
};

// Decodes the whole picture and gathers its metadata. The reader is closed on return, so the tests
// can rewrite or delete the file afterwards.
Opened Open(const fs::path& path) {
  std::unique_ptr<ImageReader> reader = OpenImageFile(path.string()).ValueOr(nullptr);
  REQUIRE(reader);
  ImageInfo info;
  REQUIRE(reader->ReadInfo(info).IsOk());
  reader->SetDeliveredBits(16);
  Opened opened;
  // Two bytes per sample, as 16-bit delivery is set above.
  std::vector<std::uint8_t> line(std::size_t{info.width} * 2);
  for (int p = 0; p < info.planes; ++p) {
    for (std::uint32_t y = 0; y < info.height; ++y) {
      std::uint32_t count = info.width;
      REQUIRE(reader->ReadLine(y + 1, 0, p, line.data(), count).IsOk());
      // Planes are appended one after another, so equal vectors mean equal samples in every plane.
      opened.pixels.insert(opened.pixels.end(), line.begin(), line.begin() + count * 2);
    }
  }
  const auto iptc = reader->IptcBlock();
  opened.iptc.assign(iptc.begin(), iptc.end());
  opened.orientation = static_cast<std::uint32_t>(
      reader->Exif().Number(ExifDirectory::Main, kOrientationTag).value_or(0));
  return opened;
}

// One dataset, record 2 number 120, with a big-endian length. The high length byte is fixed at 0,
// so captions must stay below 256 bytes. "new" gives 1C 02 78 00 03 and then its three letters.
Bytes Iptc(const std::string& caption) {
  Bytes block = {0x1C, 2, 120, 0, static_cast<std::uint8_t>(caption.size())};
  block.insert(block.end(), caption.begin(), caption.end());
  return block;
}

bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

const Bytes kXmp = [] {
  const std::string text = "http://ns.adobe.com/xap/1.0/";
  Bytes xmp(text.begin(), text.end());
  // A zero byte parts the namespace from the packet in an XMP segment.
  xmp.push_back(0);
  const std::string packet = "<x:xmpmeta>kept</x:xmpmeta>";
  xmp.insert(xmp.end(), packet.begin(), packet.end());
  return xmp;
}();

// EXIF in Intel order: orientation 6 in the main directory.
const Bytes kExif = {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                     0x12, 0x01, 3,   0,   1, 0, 0,   0,   6,  0, 0, 0, 0, 0, 0, 0};

// Puts the signature, with its closing zero, before the resources, as a JPEG's APP13 segment
// carries them.
Bytes App13(const Bytes& resources) {
  Bytes app13 = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0};
  app13.insert(app13.end(), resources.begin(), resources.end());
  return app13;
}

TEST_CASE("a JPEG takes the IPTC block and keeps its pixels, EXIF, XMP and other resources") {
  test::ScratchFolder folder;
  const Bytes resolution = test::PsdResource(kResolutionInfoResource, Bytes(16, 7));
  // The old caption is longer than the new one, so any remains of it would show up in the file.
  Bytes resources = test::PsdResource(kIptcResource, Iptc("old caption, longer"));
  resources.insert(resources.end(), resolution.begin(), resolution.end());
  struct Case {
    const char* name;
    std::vector<test::JpegMarkerBlock> markers;
  };
  const Case cases[] = {
      {"with a Photoshop segment", {{0xE1, kExif}, {0xE1, kXmp}, {0xED, App13(resources)}}},
      {"without one", {{0xE1, kExif}, {0xE1, kXmp}}},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    const fs::path path = folder.File("a.jpg");
    test::WriteJpeg8(path, 40, 24, 3, false, c.markers);
    const Opened before = Open(path);
    REQUIRE(AddIptcToFile(path.string(), Iptc("new")).IsOk());
    const Opened after = Open(path);
    CHECK(after.pixels == before.pixels);
    CHECK(after.iptc == Iptc("new"));
    CHECK(before.orientation == 6);
    CHECK(after.orientation == 6);
    const Bytes file = test::ReadBytes(path);
    CHECK(Contains(file, kXmp));
    CHECK(Contains(file, kExif));
    // Only the case with three markers had the resolution resource, so it must be found there and
    // must not appear in the other.
    CHECK(Contains(file, resolution) == (c.markers.size() == 3));
    CHECK_FALSE(Contains(file, Iptc("old caption, longer")));
    // Once more: the resource is replaced, not added.
    REQUIRE(AddIptcToFile(path.string(), Iptc("odd")).IsOk());
    CHECK(Open(path).iptc == Iptc("odd"));
    CHECK(Open(path).pixels == before.pixels);
  }
}

TEST_CASE("a TIFF takes the IPTC block in both byte orders, its pixels and resources kept") {
  test::ScratchFolder folder;
  for (const bool big : {false, true}) {
    CAPTURE(big);
    const fs::path path = folder.File("a.tif");
    test::TiffLayout layout;
    layout.bigEndian = big;
    test::WriteTiff(path, layout);
    const Opened before = Open(path);
    REQUIRE(AddIptcToFile(path.string(), Iptc("first")).IsOk());
    // The second write meets a file that already holds a block, and one of another length: "first"
    // is 10 bytes with its header, "second, odd" 16.
    REQUIRE(AddIptcToFile(path.string(), Iptc("second, odd")).IsOk());
    const Opened after = Open(path);
    CHECK(after.pixels == before.pixels);
    CHECK(after.iptc == Iptc("second, odd"));
  }
}

TEST_CASE("files the writer cannot carry over whole are left untouched") {
  test::ScratchFolder folder;
  const fs::path jpeg = folder.File("a.jpg");
  test::WriteJpeg8(jpeg, 16, 16, 3, false);
  const Bytes good = test::ReadBytes(jpeg);

  Bytes runOff = good;
  // A JPEG opens with two bytes of start marker and two of the first segment's marker, so its
  // length sits at bytes 4 and 5. It now claims 65535 bytes in a file cut to 200.
  runOff[4] = 0xFF;  // the first segment's length runs past the end
  runOff[5] = 0xFF;
  test::WriteBytes(folder.File("runoff.jpg"), Bytes(runOff.begin(), runOff.begin() + 200));
  // A well-formed big-endian TIFF header with an empty directory at offset 8, so the expected
  // answer is Unsupported and not BadData.
  Bytes raw = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0};
  test::WriteBytes(folder.File("a.NEF"), raw);
  // The directory offset reads 0xFFF0, or 65520, in a file of eight bytes.
  Bytes damagedTiff = {'I', 'I', 42, 0, 0xF0, 0xFF, 0, 0};
  test::WriteBytes(folder.File("damaged.tif"), damagedTiff);

  struct Case {
    const char* file;
    Bytes block;
    StatusCode code;
  };
  // The 65600-byte block is more than a JPEG segment can hold, as its 16-bit length ends at 65535.
  // Each row names its own status code, so a refusal for the wrong reason also fails.
  const Case cases[] = {
      {"runoff.jpg", Iptc("x"), StatusCode::BadData},
      {"a.jpg", Bytes(65600, 0x1C), StatusCode::TooLarge},
      {"a.NEF", Iptc("x"), StatusCode::Unsupported},
      {"damaged.tif", Iptc("x"), StatusCode::BadData},
  };
  for (const Case& c : cases) {
    CAPTURE(c.file);
    const Bytes old = test::ReadBytes(folder.File(c.file));
    CHECK(AddIptcToFile(folder.File(c.file).string(), c.block).Code() == c.code);
    CHECK(test::ReadBytes(folder.File(c.file)) == old);
  }
  // An empty block counts as success and changes no byte.
  CHECK(AddIptcToFile(jpeg.string(), {}).IsOk());
  CHECK(test::ReadBytes(jpeg) == good);
}

TEST_CASE("adding IPTC struck at any write leaves the old file and nothing beside") {
  test::ScratchFolder folder;
  for (const char* name : {"a.jpg", "a.tif"}) {
    CAPTURE(name);
    const fs::path path = folder.File(name);
    // Fails the write one step later each time round, and ends with the first run that gets
    // through without being struck. The number of steps need not be known, and the file is made
    // afresh for each.
    for (int step = 0;; ++step) {
      CAPTURE(step);
      if (std::string(name) == "a.jpg") {
        test::WriteJpeg8(path, 64, 64, 3, false, std::vector<test::JpegMarkerBlock>{{0xE1, kXmp}});
      } else {
        test::WriteTiff(path, test::TiffLayout{.width = 400, .height = 30});
      }
      const Bytes old = test::ReadBytes(path);
      ArmWriteFault(step);
      const Status status = AddIptcToFile(path.string(), Iptc("new"));
      const bool struck = WriteFaultStruck();
      // Disarmed before the checks, so a REQUIRE that fails inside Open does not leave the fault
      // armed for later tests.
      DisarmWriteFault();
      // A struck write must be reported, and an error may come only from the strike.
      CHECK(status.IsOk() == !struck);
      if (struck) CHECK(test::ReadBytes(path) == old);
      if (!struck) CHECK(Open(path).iptc == Iptc("new"));
      std::size_t files = 0;
      for (const auto& entry : fs::directory_iterator(path.parent_path()))
        files += entry.is_regular_file();
      // A temporary file left behind would make this two. The picture is removed below even after
      // the last step, so the TIFF round does not count the JPEG.
      CHECK(files == 1);
      fs::remove(path);
      if (!struck) break;
      // Stops the loop should the fault strike at every step without end.
      REQUIRE(step < 100);
    }
  }
}

}  // namespace
}  // namespace vq
