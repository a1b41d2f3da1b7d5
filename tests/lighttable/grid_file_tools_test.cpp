// The grid panes' file tools on real files: a deletion run asks first and takes only what
// the recycle bin took, companions included; JPEG files turn on the disk, others only on
// the screen; duplicate target names are found by file name.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/image_reader.h"
#include "formats/image_reader_factory.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"
#include "lighttable/thumbnail_render.h"
#include "formats/sample_images.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// A window's answers, and a recycle bin that deletes all but the files it is told to keep.
struct ToolHost : LightTablePaneHost {
  bool confirm = true;
  // Empty by default, which matches no file, so every deletion is agreed to.
  std::string keepOpenImage;  // the open image the user keeps
  std::vector<std::string> refused;
  // One inner list for each call, so the outer size counts the recycle operations.
  std::vector<std::vector<std::string>> recycled;
  std::vector<std::string> forgotten;
  bool ConfirmDeletion() override { return confirm; }
  bool ConfirmDeletingFile(const std::string& path) override { return path != keepOpenImage; }
  // Records the whole request, then deletes all but the refused paths. It returns nothing, so a
  // refusal shows only in the file still being there.
  void RecycleFiles(const std::vector<std::string>& paths) override {
    recycled.push_back(paths);
    for (const std::string& path : paths)
      if (std::find(refused.begin(), refused.end(), path) == refused.end()) fs::remove(path);
  }
  void ForgetImageFiles(const std::string& path) override { forgotten.push_back(path); }
};

// Members are destroyed in reverse order: the pane goes first, while the host it points to still
// exists, and the folder goes last.
struct Fixture {
  test::ScratchFolder folder;
  ToolHost host;
  ThumbnailGridPane pane{nullptr, 0, nullptr};
  Fixture() { pane.SetHost(&host); }
  // The host compares paths as plain strings, so separators are made uniform here to match those
  // given to the items.
  [[nodiscard]] std::string File(const std::string& name) const {
    return folder.File(name).make_preferred().string();
  }
  // Writes ten filler bytes only if the file does not exist yet. A test that needs a real image
  // must therefore write it before calling this.
  ThumbnailItem* Add(const std::string& name, bool selected = true) {
    const std::string path = File(name);
    if (!fs::exists(path)) test::WriteBytes(path, std::vector<std::uint8_t>(10, 1));
    auto* item = new ThumbnailItem(nullptr, 0, &pane);
    item->SetFileInfo({}, {0, 0, 64, 64}, {}, true, path);
    item->SetSelectable(true);
    item->SetPending(false);
    (void)item->SetSelected(selected);
    pane.AppendItem(item);
    return item;
  }
  // Gives the file names in the pane's item order, so comparisons check the order as well.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (ThumbnailItem* i = pane.GetFirstItem(); i; i = i->GetNextItem())
      names.push_back(fs::path(i->Path()).filename().string());
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_CASE("a deletion run asks once and removes only what the recycle bin took") {
  Fixture f;
  f.Add("a.jpg");
  f.Add("IMG_1.CRW");
  // The companion gets no item of its own; the run has to find it on the disk beside IMG_1.CRW.
  test::WriteBytes(f.File("IMG_1.THM"), std::vector<std::uint8_t>(4, 2));
  f.Add("c.tif");
  f.Add("d.jpg", false);

  // doctest runs the case from its start for each SUBCASE, so each one begins with fresh files and
  // items.
  SUBCASE("No deletes nothing") {
    f.host.confirm = false;
    // Called with only an item set, ForEachFile runs the deletion.
    CHECK_FALSE(f.pane.ForEachFile(ItemSet::kSelected));
    CHECK(f.host.recycled.empty());
    CHECK(f.Names() == Names{"a.jpg", "IMG_1.CRW", "c.tif", "d.jpg"});
  }
  SUBCASE("Yes sends the files and the companion in one operation") {
    f.host.refused = {f.File("c.tif")};
    CHECK(f.pane.ForEachFile(ItemSet::kSelected));
    REQUIRE(f.host.recycled.size() == 1);
    // The companion comes directly after its raw file, and d.jpg is absent because it was not
    // selected.
    CHECK(f.host.recycled[0] ==
          Names{f.File("a.jpg"), f.File("IMG_1.CRW"), f.File("IMG_1.THM"), f.File("c.tif")});
    CHECK_FALSE(fs::exists(f.File("IMG_1.THM")));
    // The file the bin refused keeps its item.
    CHECK(f.Names() == Names{"c.tif", "d.jpg"});
  }
  SUBCASE("the open image the user keeps stays with its item") {
    f.host.keepOpenImage = f.File("a.jpg");
    // Keeping one file does not stop the run: the other two selected files still go, and the
    // result is still true.
    CHECK(f.pane.ForEachFile(ItemSet::kSelected));
    CHECK(fs::exists(f.File("a.jpg")));
    CHECK(f.Names() == Names{"a.jpg", "d.jpg"});
  }
}

TEST_CASE("duplicate target names are found by file name, in any case") {
  Fixture f;
  // The folders must exist before Add can write files into them.
  fs::create_directories(f.File("x"));
  fs::create_directories(f.File("y"));
  ThumbnailItem* a = f.Add("x\\IMG.jpg");
  ThumbnailItem* b = f.Add("y\\img.JPG");
  ThumbnailItem* c = f.Add("y\\other.jpg");
  // The two files lie in different folders and differ in case, yet both are marked. The result
  // says whether any duplicate was found.
  CHECK(f.pane.MarkDuplicateNames(false));
  CHECK(a->HasDuplicateName());
  CHECK(b->HasDuplicateName());
  CHECK_FALSE(c->HasDuplicateName());
  b->SetDisplayPath("D:\\export\\renamed.jpg");
  // The comparison uses the display path, so the new name ends the clash. This run also clears the
  // mark that the earlier one left on a.
  CHECK_FALSE(f.pane.MarkDuplicateNames(false));
  CHECK_FALSE(a->HasDuplicateName());
}

// Opens the file anew each time, so it reports what is on the disk and not what an item remembers.
// A failed open becomes null and ends the test.
ImageInfo InfoOf(const std::string& path) {
  std::unique_ptr<ImageReader> reader = OpenImageFile(path).ValueOr(nullptr);
  REQUIRE(reader);
  ImageInfo info;
  REQUIRE(reader->ReadInfo(info).IsOk());
  return info;
}

TEST_CASE("JPEG files turn on the disk, other files only on the screen") {
  Fixture f;
  test::WriteJpeg8(f.File("a.jpg"), 32, 16, 3, false);
  test::WriteJpeg8(f.File("b.JPEG"), 32, 16, 3, false);
  test::WriteTiff(f.File("c.tif"), test::TiffLayout{});
  const auto tiffBytes = test::ReadBytes(f.File("c.tif"));
  f.Add("a.jpg");
  ThumbnailItem* tiff = f.Add("c.tif");
  CHECK(f.pane.TransformSelection(1, false, false));
  // One quarter turn makes 32 x 16 into 16 x 32.
  CHECK(InfoOf(f.File("a.jpg")).width == 16);
  CHECK(InfoOf(f.File("a.jpg")).height == 32);
  CHECK(test::ReadBytes(f.File("c.tif")) == tiffBytes);
  // The TIFF keeps its bytes and holds the turn as a pending change instead.
  CHECK(f.pane.CountPendingOrientation() == 1);
  CHECK(tiff->Pending().Any());
  // Only the rewritten file is reported to the host; the TIFF did not change, so what is kept for
  // it still fits.
  CHECK(f.host.forgotten == Names{f.File("a.jpg")});

  // Only ".JPG" takes a pending change on its own.
  ThumbnailItem* jpeg = f.Add("b.JPEG", false);
  jpeg->AddOrientationChange(1, false, false);
  const auto jpegBytes = test::ReadBytes(f.File("b.JPEG"));
  // The extension is .JPEG, so the call refuses, and the comparison below shows that the file was
  // not written.
  CHECK_FALSE(f.pane.ApplyPendingOrientation(jpeg, false));
  CHECK(test::ReadBytes(f.File("b.JPEG")) == jpegBytes);
}

TEST_CASE("a pending orientation written into a JPG file leaves its EXIF orientation at 1") {
  Fixture f;
  // Shown upright by its tag (a quarter turn): the item holds that turn as pending.
  const test::JpegMarkerBlock exif[] = {test::ExifOrientationSegment(6)};
  // Written before Add, which would otherwise create the file with filler bytes.
  test::WriteJpeg8(f.File("d.jpg"), 32, 16, 3, false, exif);
  ThumbnailItem* item = f.Add("d.jpg", false);
  item->AddOrientationChange(1, false, false);
  CHECK(f.pane.ApplyPendingOrientation(item, false));
  CHECK(InfoOf(f.File("d.jpg")).width == 16);
  CHECK_FALSE(item->Pending().Any());
  OrientationFlags flags;
  (void)GetExifOrientationFlags(f.File("d.jpg"), flags);
  CHECK_FALSE(flags.turn);  // the pixels are turned: the tag no longer turns them again
}

TEST_CASE("a camera-raw badge goes when the file has no cache file") {
  Fixture f;
  ThumbnailItem* raw = f.Add("e.dng");
  // Claims a cache file although none was made for e.dng; the refresh has to look and reset the
  // flag to 0.
  raw->SetHasRawCache(1);  // its cache file was deleted meanwhile
  f.pane.RefreshRawCacheBadges();
  CHECK(raw->HasRawCache() == 0);
}

TEST_CASE("a file that cannot be turned keeps its change pending and what is kept for it") {
  Fixture f;
  // Only the JPEG start and end markers, with no image between them, so there is nothing to turn.
  test::WriteBytes(f.File("bad.jpg"), std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xD9});
  ThumbnailItem* item = f.Add("bad.jpg");
  CHECK_FALSE(f.pane.TransformSelection(0, true, false));
  CHECK(item->Pending().Any());
  // The file was not rewritten, so the host is not told to forget anything.
  CHECK(f.host.forgotten.empty());
}

TEST_CASE("items follow their folder to its new place") {
  Fixture f;
  fs::create_directories(f.File("old"));
  ThumbnailItem* a = f.Add("old\\a.jpg");
  ThumbnailItem* b = f.Add("b.jpg");
  const std::string oldFolder = f.File("old");
  std::string upper = oldFolder;
  // The cast keeps toupper defined for characters above 127, which may be negative as plain char.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The folder matches in any case and with a trailing backslash. E:\new is never created here:
  // only the items' paths are rewritten, and b.jpg, which lies outside the folder, keeps its own.
  CHECK(f.pane.ReplaceFolder(upper + "\\", "E:\\new"));
  CHECK(a->Path() == "E:\\new\\a.jpg");
  CHECK(b->Path() == f.File("b.jpg"));
  // An empty target folder is refused.
  CHECK_FALSE(f.pane.MoveItemsToFolder(""));
}

}  // namespace
}  // namespace vq
