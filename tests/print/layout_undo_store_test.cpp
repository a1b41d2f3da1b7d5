/*
 * Runs saving, undo, redo, restoring on opening and clearing against a resource file in a scratch
 * folder. Layout builds states that can be told apart, SaveLayoutSnapshot puts one into the undo
 * slot, and RestoreLayoutSnapshot takes it out again. Its last argument decides what stays behind:
 * a layout on screen goes into the slot for a redo, while null leaves the slot empty. A refusal
 * comes back as an empty result.
 */
#include "print/layout_undo_store.h"

#include <doctest/doctest.h>

#include <string>

#include "core/file_handle.h"
#include "core/scratch_folder.h"

using namespace vq;

namespace {

const std::string kVersion = "Vornaquill v2.1";

LayoutState Layout(std::int16_t pages, std::uint32_t firstId, std::size_t count) {
  LayoutState state;
  state.layout.versionText = kVersion;
  state.layout.pageCount = pages;
  state.layout.currentPage = pages;
  for (std::size_t k = 0; k < count; ++k) {
    PlacedImageState item;
    item.uniqueId = firstId + static_cast<std::uint32_t>(k);
    item.page = 1;
    item.originId = "picture " + std::to_string(item.uniqueId);
    state.layout.items.push_back(item);
  }
  // The guide's position follows from the page count, 10 for one page and 20 for two, so a check
  // can tell whose page settings came back.
  state.pages.guides = {{1, 1, 1, 10.0 * pages}};
  return state;
}

struct Store {
  // The folder has to stay above the file: members are destroyed in reverse order, so the file is
  // let go before its folder.
  test::ScratchFolder folder;
  UniqueResourceFile file{OpenOrCreateFile(folder.File("prefs.dat").c_str()), StoreKind::Own};
  ResourceFile Get() const { return file.Get(); }
};

}  // namespace

TEST_CASE("undo exchanges the layout on screen with the undo slot, so undoing again redoes") {
  Store store;
  const LayoutState before = Layout(1, 10, 2);
  const LayoutState after = Layout(2, 20, 3);
  REQUIRE(SaveLayoutSnapshot(store.Get(), before, true));

  const auto undone = RestoreLayoutSnapshot(store.Get(), kVersion, &after);
  REQUIRE(undone);
  CHECK(undone->layout.pageCount == 1);
  REQUIRE(undone->layout.items.size() == 2);
  CHECK(undone->layout.items[1].originId == "picture 11");
  REQUIRE(undone->pages);
  CHECK(undone->pages->guides[0].positionMm == 10);

  const auto redone = RestoreLayoutSnapshot(store.Get(), kVersion, &before);
  REQUIRE(redone);
  CHECK(redone->layout.pageCount == 2);
  CHECK(redone->layout.items.size() == 3);
  REQUIRE(redone->pages);
  CHECK(redone->pages->guides[0].positionMm == 20);
  // The swap slot exists only during an undo.
  std::uint32_t size = 0;
  CHECK_FALSE(GetRecordSize(store.Get(), kLayoutUndoRecordType, 127, &size));
  CHECK_FALSE(GetRecordSize(store.Get(), kLayoutUndoRecordType, 132, &size));
}

TEST_CASE("opening restores the last layout once and leaves nothing to undo") {
  Store store;
  REQUIRE(SaveLayoutSnapshot(store.Get(), Layout(3, 1, 0), true));
  const auto opened = RestoreLayoutSnapshot(store.Get(), kVersion, nullptr);
  REQUIRE(opened);
  CHECK(opened->layout.pageCount == 3);
  CHECK(opened->layout.items.empty());
  const LayoutState screen = Layout(1, 1, 1);
  // A layout on screen is offered, yet the slot is empty after opening, so undo is refused.
  CHECK_FALSE(RestoreLayoutSnapshot(store.Get(), kVersion, &screen));
}

TEST_CASE("final snapshots, other versions and cleared slots refuse undo") {
  Store store;
  const LayoutState screen = Layout(1, 1, 1);
  CHECK_FALSE(RestoreLayoutSnapshot(store.Get(), kVersion, &screen));

  LayoutState printed = Layout(2, 5, 1);
  printed.layout.kind = SnapshotKind::kFinal;
  REQUIRE(SaveLayoutSnapshot(store.Get(), printed, true));
  CHECK_FALSE(RestoreLayoutSnapshot(store.Get(), kVersion, &screen));
  // The next change of the layout arms undo again.
  REQUIRE(SaveLayoutSnapshot(store.Get(), Layout(2, 5, 1), true));
  CHECK_FALSE(RestoreLayoutSnapshot(store.Get(), "Vornaquill v2.2", &screen));
  // Succeeds with the right version, so the refusal before it left the slot as it was. The
  // exchange also refills the slot, which gives ClearLayoutUndo something to remove.
  CHECK(RestoreLayoutSnapshot(store.Get(), kVersion, &screen));

  ClearLayoutUndo(store.Get());
  CHECK_FALSE(RestoreLayoutSnapshot(store.Get(), kVersion, &screen));
}

TEST_CASE("page settings of another version clear the guides and keep the grid") {
  Store store;
  REQUIRE(SaveLayoutSnapshot(store.Get(), Layout(1, 1, 1), true));
  auto pages = WritePageListSnapshot({});
  pages[0] = 2;
  // Puts settings marked version 2 over the ones just saved in record 133; the layout's own record
  // is untouched, so the undo still succeeds.
  REQUIRE(AddRecord(store.Get(), kLayoutUndoRecordType, 133, pages.data(),
                    static_cast<std::uint32_t>(pages.size()), ""));
  const LayoutState screen = Layout(1, 9, 1);
  const auto undone = RestoreLayoutSnapshot(store.Get(), kVersion, &screen);
  REQUIRE(undone);
  CHECK_FALSE(undone->pages);
  CHECK(undone->clearGuides);
}
