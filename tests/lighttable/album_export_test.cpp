// Exporting an album's files: copies under their own names with captions and side files,
// nothing harmed when the folder is the album's own, and an export struck at any write
// leaves every target old or new and every source whole.
#include <doctest/doctest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/cancel_steps.h"
#include "core/write_fault.h"
#include "formats/image_reader.h"
#include "formats/image_reader_factory.h"
#include "formats/sample_images.h"
#include "lighttable/album_export.h"
#include "lighttable/album_file.h"
#include "lighttable/light_table_records.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

LightTableEntry Entry(const fs::path& path, const std::string& caption = {}) {
  LightTableEntry entry{};
  REQUIRE(SetTextField(entry.path, path.string()));
  REQUIRE(SetTextField(entry.caption, caption));
  return entry;
}

std::map<std::string, Bytes> Files(const fs::path& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::directory_iterator(folder))
    files[e.path().filename().string()] = test::ReadBytes(e.path());
  return files;
}

struct Album {
  test::ScratchFolder folder;
  fs::path album = folder.File("album");
  fs::path out = folder.File("out");
  std::vector<LightTableEntry> entries;
  Album() {
    fs::create_directories(album);
    fs::create_directories(out);
    test::WriteJpeg8(album / "a.jpg", 24, 16, 3, false);
    test::WriteBytes(album / "IMG_1.CRW", Bytes(3000, 1));
    test::WriteBytes(album / "IMG_1.thm", Bytes(300, 2));
    test::WriteBytes(album / "b.jpg", Bytes(2000, 3));
    entries = {Entry(album / "a.jpg", "Lake at dawn"), Entry(album / "IMG_1.CRW"),
               Entry(album / "b.jpg")};
  }
};

TEST_CASE("an export copies the files with their captions and side files") {
  Album a;
  test::WriteBytes(a.out / "b.jpg", Bytes(10, 9));
  const auto before = Files(a.album);
  SetExportTargets(a.entries, a.out.string());
  CHECK(ExistingExportTargets(a.entries) == std::vector<std::size_t>{2});
  const ExportResult result = ExportEntries(a.entries);
  CHECK(result.copied == 3);
  CHECK(result.failed.empty());
  const auto out = Files(a.out);
  CHECK(out.size() == 4);
  CHECK(out.at("IMG_1.CRW") == before.at("IMG_1.CRW"));
  CHECK(out.at("IMG_1.thm") == before.at("IMG_1.thm"));
  CHECK(out.at("b.jpg") == before.at("b.jpg"));
  std::unique_ptr<ImageReader> reader = OpenImageFile(a.out / "a.jpg").ValueOr(nullptr);
  REQUIRE(reader);
  ImageInfo info;
  REQUIRE(reader->ReadInfo(info).IsOk());
  CHECK(IptcCaption(reader->IptcBlock()) == "Lake at dawn");
  CHECK(Files(a.album) == before);  // the album's own files stay as they were
}

TEST_CASE("exporting into the album's own folder harms nothing") {
  Album a;
  const auto before = Files(a.album);
  SetExportTargets(a.entries, a.album.string() + "/");
  CHECK(ExistingExportTargets(a.entries).empty());
  const ExportResult result = ExportEntries(a.entries);
  CHECK(result.unchanged == 3);
  CHECK(result.copied == 0);
  CHECK(Files(a.album) == before);
}

TEST_CASE("an export struck at any write leaves each target old or new, sources whole") {
  for (int step = 0;; ++step) {
    CAPTURE(step);
    Album a;
    test::WriteBytes(a.out / "b.jpg", Bytes(10, 9));
    const auto sources = Files(a.album);
    SetExportTargets(a.entries, a.out.string());
    ArmWriteFault(step);
    const ExportResult result = ExportEntries(a.entries);
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    CHECK(result.failed.empty() == !struck);
    CHECK(Files(a.album) == sources);
    for (const auto& [name, bytes] : Files(a.out)) {
      CAPTURE(name);
      CHECK(name.find('~') == std::string::npos);  // no copy in the making is left
      if (name == "a.jpg") continue;               // its caption makes it differ from the source
      CHECK((bytes == sources.at(name) || (name == "b.jpg" && bytes == Bytes(10, 9))));
    }
    if (!struck) break;
    REQUIRE(step < 200);
  }
}

TEST_CASE("an export cancelled at any step stops at once, leaving sources and whole copies") {
  const int steps = test::CancelAtEveryStep([](test::CancelAtStep& cancel) {
    Album a;
    const auto sources = Files(a.album);
    SetExportTargets(a.entries, a.out.string());
    (void)ExportEntries(
        a.entries, [&](std::size_t, std::uint64_t, std::uint64_t) { return !cancel.Cancelled(); });
    CHECK(Files(a.album) == sources);
    const auto out = Files(a.out);
    for (const auto& [name, bytes] : out) {
      CAPTURE(name);
      CHECK(name.find('~') == std::string::npos);
      if (name != "a.jpg") CHECK(bytes == sources.at(name));  // a.jpg differs by its caption
    }
    return out.size() < sources.size();  // a cancel before the end leaves files out
  });
  CHECK(steps >= 3);  // at least one call for each entry
}

}  // namespace
}  // namespace vq
