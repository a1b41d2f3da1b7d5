/*
 * Checks that album files sort by file name alone, ignoring folder and case, and are found by full
 * path.
 */
#include "print/album_file_list.h"

#include <doctest/doctest.h>

using namespace vq;

TEST_CASE("an album's files show sorted by name without case, numbered in the given order") {
  const auto entries = SortedAlbumFiles({"C:\\x\\b.jpg", "D:\\a\\A.jpg", "C:\\z\\c.JPG"});
  REQUIRE(entries.size() == 3);
  CHECK(entries[0].path == "D:\\a\\A.jpg");
  // A.jpg was given second, so it keeps number 2 though it sorts first.
  CHECK(entries[0].number == 2);
  CHECK(entries[1].path == "C:\\x\\b.jpg");
  CHECK(entries[2].number == 3);
  CHECK(FindAlbumFile(entries, "c:\\X\\B.JPG") == 1);
  CHECK(FindAlbumFile(entries, "C:\\x\\missing.jpg") == 0);
  CHECK(CompareFileNames("C:\\b\\same.tif", "D:\\a\\SAME.TIF") == 0);
}
