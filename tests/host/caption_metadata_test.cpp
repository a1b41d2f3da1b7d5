/*
 * Writes a tiny JPEG with an EXIF maker and an IPTC caption, then expands caption tokens against
 * that file through the metadata loader. A second run names a file that does not exist.
 */
#include "host/caption_metadata.h"

#include <doctest/doctest.h>

#include <vector>

#include "core/scratch_folder.h"
#include "formats/image_writer.h"

using namespace vq;

TEST_CASE("caption tokens show the EXIF and IPTC values of the picture's file") {
  test::ScratchFolder folder;
  const std::string path = folder.File("harbour.jpg");
  OutputImage image;
  image.width = 2;
  image.height = 2;
  ExifMetadata exif;
  const char maker[] = "Quadrant";
  REQUIRE(exif.AddExifTag(ExifDirectory::Main, 271, TiffFieldType::Ascii, sizeof maker,
                          {reinterpret_cast<const std::uint8_t*>(maker), sizeof maker}));
  image.exif = &exif;
  const std::string caption = "Harbour {dawn}";
  // An IPTC entry starts with 0x1C, record 2 and dataset 120, the caption, then a two-byte length
  // with the high byte first. That byte is 0 here, so the text must stay below 256 bytes.
  image.iptc = {0x1C, 2, 120, 0, static_cast<std::uint8_t>(caption.size())};
  image.iptc.insert(image.iptc.end(), caption.begin(), caption.end());
  const std::vector<std::uint8_t> pixels(image.RowBytes() * image.height, 90);
  MemoryRowSource rows(pixels, image.RowBytes());
  REQUIRE(MakeJpegWriter(JpegWriteOptions{})->Write(path, image, rows) == Status::Ok());

  const CaptionMetadataLoader loader = FieldMapCaptionMetadata([](int) { return std::string(); });
  CaptionValues values(path, {1, 1, 2024}, loader);
  // Braces in the value come out escaped, and tokens without a value leave nothing between the
  // separators.
  CHECK(ExpandPlaceholders("<%make> / <%iCapt> / <%model> / <%iCity>.", values, 8191) ==
        "Quadrant / Harbour \\{dawn\\} /  / .");
  CaptionValues missing(folder.File("none.jpg"), {1, 1, 2024}, loader);
  CHECK(ExpandPlaceholders("[<%make>]", missing, 8191) == "[]");
}
