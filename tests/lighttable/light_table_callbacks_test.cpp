// The callbacks table's folder file list over a real folder: counted, listed, its paths, and
// the cache rows of files that are gone purged with the listing.
#include <doctest/doctest.h>

#include <filesystem>

#include "formats/sample_images.h"
#include "lighttable/light_table_callbacks.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

TEST_CASE("a folder is counted, listed and its gone files' rows purged") {
  InitThumbnailCacheLock();
  const test::ScratchFolder scratch;
  const std::string folder = scratch.File("").string();
  for (const char* name : {"b.jpg", "A.tif", "gone.jpg"})
    test::WriteJpeg8(scratch.File(name), 40, 30, 3, false);
  test::WriteBytes(scratch.File("c.jpeg"), std::vector<std::uint8_t>(8, 1));
  test::WriteBytes(scratch.File("notes.txt"), std::vector<std::uint8_t>(8, 1));
  fs::create_directory(scratch.File("sub.jpg"));

  const LightTableCallbacks c = MakeLightTableCallbacks();
  RenderedThumbnail rendered;
  for (const char* name : {"b.jpg", "gone.jpg"}) {
    REQUIRE(c.renderThumbnail({scratch.File(name).string(), ThumbnailMode::Store}, rendered));
  }
  fs::remove(scratch.File("gone.jpg"));

  const std::size_t count = c.countFolderImageFiles(folder);
  CHECK(count == 2);
  c.setLightTableFolder(folder);
  c.listFolderImageFiles(folder, count);
  CHECK(c.getFolderFileListPath(1, true) == scratch.File("A.tif").string());
  CHECK(c.getFolderFileListPath(2, false) == "b.jpg");
  CHECK_FALSE(c.getFolderFileListPath(0, true));
  CHECK_FALSE(c.getFolderFileListPath(3, true));

  // The row of the listed file stays; that of the gone one went with the listing.
  ThumbnailPixels pixels;
  std::int32_t orientation = 0;
  CHECK(ReadCachedThumbnail(scratch.File("b.jpg").string(), 64, 64, 32, pixels, orientation));
  test::WriteJpeg8(scratch.File("gone.jpg"), 40, 30, 3, false);
  CHECK_FALSE(
      ReadCachedThumbnail(scratch.File("gone.jpg").string(), 64, 64, 32, pixels, orientation));

  c.freeFolderFileList();
  CHECK_FALSE(c.getFolderFileListPath(1, true));
  c.listFolderImageFiles(folder, 0);  // no files: no rows either
  CHECK_FALSE(ReadCachedThumbnail(scratch.File("b.jpg").string(), 64, 64, 32, pixels, orientation));
  DeleteThumbnailCacheLock();
}

}  // namespace
}  // namespace vq
