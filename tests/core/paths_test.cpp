#include "core/paths.h"

#include <doctest/doctest.h>

#include <set>

using namespace vq;

TEST_CASE("only a bare file name may be joined to a folder") {
  for (const char* name : {"Scanner.itp", "a b.ast", ".hidden"}) CHECK(IsBareFileName(name));
  for (const char* name : {"", ".", "..", "..\\x", "../x", "C:x", "sub\\x.icc", "sub/x.icc"}) {
    CAPTURE(name);
    CHECK_FALSE(IsBareFileName(name));
  }
}

TEST_CASE("paths split like the runtime and rebuild") {
  struct Row {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
    const char* extension;
  };
  const Row rows[] = {
      {"C:\\Photos\\2006\\img.0001.jpg", "C:", "\\Photos\\2006\\", "img.0001", ".jpg"},
      {"C:\\", "C:", "\\", "", ""},
      {"photo", "", "", "photo", ""},
      {"\\\\server\\share\\a.tif", "", "\\\\server\\share\\", "a", ".tif"},
      {"D:relative/x.", "D:", "relative/", "x", "."},
  };
  for (const Row& row : rows) {
    CAPTURE(row.path);
    const PathParts parts = SplitPath(row.path);
    CHECK(parts.drive == row.drive);
    CHECK(parts.folder == row.folder);
    CHECK(parts.name == row.name);
    CHECK(parts.extension == row.extension);
    CHECK(JoinPath(parts) == row.path);
  }
}

TEST_CASE("path parts are replaced and taken out") {
  std::string path = "C:\\Photos\\old.tif";
  SetPathName(path, "sub\\new", "jpg");
  CHECK(path == "C:\\Photos\\sub\\new.jpg");
  SetPathName(path, "plain", "");
  CHECK(path == "C:\\Photos\\sub\\plain");

  std::string name, extension;
  GetFileNamePart("C:\\a\\b.c.txt", name, &extension);
  CHECK(name == "b.c");
  CHECK(extension == ".txt");
  GetFileNamePart("C:\\a\\b.c.txt", name);
  CHECK(name == "b.c.txt");

  for (auto [in, out] : {std::pair{"C:\\", "C:"}, std::pair{"file.txt", ""},
                         std::pair{"C:\\a\\b\\file.txt", "C:\\a\\b"}}) {
    std::string folder = in;
    GetFolderPart(folder);
    CHECK(folder == out);
  }

  CHECK(HasExtension("C:\\x\\IMG_1.crw", "CRW"));
  CHECK(HasExtension("a.Tif", "tIF"));
  CHECK_FALSE(HasExtension("a.tiff", "TIF"));
  CHECK_FALSE(HasExtension("noext", "TIF"));
  CHECK(HasExtension("noext", ""));
}

TEST_CASE("padded numbers keep their width and the length limit") {
  struct Row {
    const char* text;
    int value, digits, maxLength;
    const char* result;
  };
  const Row rows[] = {
      {"IMG", 7, 4, 255, "IMG0007"},
      {"IMG", 12345, 4, 255, "IMGxxxx"},
      {"LONGNAME", 3, 3, 6, "LON003"},
      {"A", 42, 300, 4, "0042"},  // digits limited to the length, the text cut away
  };
  for (const Row& row : rows) {
    std::string text = row.text;
    AppendPaddedNumber(text, row.value, row.digits, row.maxLength);
    CHECK(text == row.result);
  }
}

TEST_CASE("filter pairs chain with NULs") {
  std::string filter;
  AppendFilterPair(filter, "JPEG", "*.jpg");
  AppendFilterPair(filter, "All", "*.*");
  CHECK(filter == std::string("JPEG\0*.jpg\0All\0*.*\0", 19));
}

TEST_CASE("unique file names continue numbering and never return a taken name") {
  std::set<std::string> taken;
  const PathExistsTest exists = [&](const std::string& p) { return taken.count(p) != 0; };
  struct Row {
    const char* path;
    const char* result;
  };
  const Row rows[] = {
      {"C:\\p\\photo.jpg", "C:\\p\\photo_1.jpg"},
      {"C:\\p\\photo_7.jpg", "C:\\p\\photo_8.jpg"},
      {"C:\\p\\photo_007.jpg", "C:\\p\\photo_007_1.jpg"},
      {"C:\\p\\photo_498.jpg", "C:\\p\\photo_498_1.jpg"},
      {"C:\\p\\a_12b.txt", "C:\\p\\a_12b_1.txt"},
      {"C:\\p\\b_.txt", "C:\\p\\b__1.txt"},
  };
  for (const Row& row : rows) {
    std::string path = row.path;
    CHECK(MakeUniqueFileName(path, exists));
    CHECK(path == row.result);
  }

  taken = {"C:\\p\\photo_1.jpg", "C:\\p\\photo_2.jpg"};
  std::string path = "C:\\p\\photo.jpg";
  CHECK(MakeUniqueFileName(path, exists));
  CHECK(path == "C:\\p\\photo_3.jpg");

  // From photo_497 only photo_498 and photo_499 are tried before photo_497_N.
  taken = {"C:\\p\\photo_498.jpg", "C:\\p\\photo_499.jpg"};
  path = "C:\\p\\photo_497.jpg";
  CHECK(MakeUniqueFileName(path, exists));
  CHECK(path == "C:\\p\\photo_497_1.jpg");

  taken.clear();
  for (int k = 1; k <= 499; ++k) taken.insert("x_" + std::to_string(k) + ".txt");
  path = "x.txt";
  CHECK_FALSE(MakeUniqueFileName(path, exists));
  CHECK(path == "x.txt");
}

TEST_CASE("folders to create along drive and UNC paths") {
  using List = std::vector<std::string>;
  CHECK(FolderPrefixesToCreate("C:\\a\\b\\") == List{"C:\\a\\", "C:\\a\\b\\"});
  CHECK(FolderPrefixesToCreate("C:\\a\\b") == List{"C:\\a\\", "C:\\a\\b"});
  CHECK(FolderPrefixesToCreate("C:\\a\\\\b\\") == List{"C:\\a\\", "C:\\a\\\\b\\"});
  CHECK(FolderPrefixesToCreate("C:\\").empty());
  CHECK(FolderPrefixesToCreate("\\\\srv\\share\\x\\y\\") ==
        List{"\\\\srv\\share\\x\\", "\\\\srv\\share\\x\\y\\"});
  CHECK(FolderPrefixesToCreate("\\\\srv\\share").empty());
  CHECK(FolderPrefixesToCreate("relative\\x").empty());
  CHECK(FolderPrefixesToCreate("").empty());
}

TEST_CASE("raw image buffer sizes refuse what does not fit in 32 bits") {
  std::uint32_t size = 0;
  CHECK(RawImageBufferSize(3000, 2000, size));
  CHECK(size == 3000u * 2000u * 6u + 28u);
  CHECK(RawImageBufferSize(0, 0, size));
  CHECK(size == 28);
  size = 5;
  CHECK_FALSE(RawImageBufferSize(30000, 30000, size));
  CHECK_FALSE(RawImageBufferSize(-1, 10, size));
  CHECK(size == 5);
}

TEST_CASE("file identities name the cache entry") {
  CHECK(FormatFileIdentity(0x1a2b, 0xff, "IMG_1.CRW") == "1a2bff_IMG_1.CRW");
}
