// The navigator's combo box: the desktop and the root's ancestors indented by depth with
// their icons, separators drawn as lines, and the favourites' commands greyed where they
// cannot act; a greyed entry chosen gives the root back, the desktop chosen makes it root.
// And the picture that a drag of the tree's rows shows.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "formats/sample_images.h"
#include "lighttable/folder_tree_view.h"
#include "ui/bitmap_drawing.h"
#include "ui/owner_drawn_combos.h"

namespace vq {
namespace {

constexpr int kTreeId = 100;
constexpr int kComboId = 101;

struct TreeWindow {
  HWND window = nullptr;
  HWND combo = nullptr;
  TreeWindow() {
    window = CreateWindowExA(0, "STATIC", "Navigator", WS_POPUP | WS_VISIBLE, 40, 40, 320, 320,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    combo = CreateWindowExA(
        0, "COMBOBOX", "",
        WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 10, 10, 280,
        200, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)),
        GetModuleHandleA(nullptr), nullptr);
    CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 40, 280, 260, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTreeId)),
                    GetModuleHandleA(nullptr), nullptr);
  }
  ~TreeWindow() { DestroyWindow(window); }
  [[nodiscard]] int Count() const {
    return static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  }
  [[nodiscard]] const IconComboItem& Entry(int n) const {
    return *reinterpret_cast<const IconComboItem*>(SendMessageA(combo, CB_GETITEMDATA, n, 0));
  }
  [[nodiscard]] std::string Text(int n) const {
    char text[MAX_PATH] = {};
    if (SendMessageA(combo, CB_GETLBTEXTLEN, n, 0) < MAX_PATH)
      SendMessageA(combo, CB_GETLBTEXT, n, reinterpret_cast<LPARAM>(text));
    return text;
  }
  [[nodiscard]] int Chosen() const {
    return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  }
};

TEST_CASE("the combo box shows the root's ancestors with icons and greys what cannot act") {
  test::ScratchFolder scratch;
  const std::filesystem::path root = scratch.File("Pictures");
  std::filesystem::create_directories(root / "Sub");
  TreeWindow w;
  FolderTreeView tree(w.window, kTreeId, {0, 0, 0, 0}, kComboId, 0, 20, false);
  tree.SetRootPath(root.string(), true);
  tree.SetCurrentPath(root.string(), true, false);

  // The desktop, then the ancestors from the drive down to the root, which is chosen.
  const int rootEntry = w.Chosen();
  REQUIRE(rootEntry >= 2);
  CHECK(w.Text(rootEntry) == root.string());
  CHECK_FALSE(w.Text(0).empty());
  CHECK(w.Text(1).size() == 3);  // "C:\"
  for (int n = 0; n <= rootEntry; ++n) {
    CAPTURE(n);
    CHECK(w.Entry(n).icon != nullptr);
    CHECK(w.Entry(n).indent == 10 * n);
    CHECK(w.Entry(n).flags == 0);
  }
  // A line, "add the root" (it can), "add the overview's folder" (the same folder: greyed),
  // "delete favourites" (there are none: greyed); nothing more without favourites.
  REQUIRE(w.Count() == rootEntry + 5);
  CHECK(w.Entry(rootEntry + 1).flags == kSeparatorItemData);
  CHECK(w.Entry(rootEntry + 2).flags == 0);
  CHECK(w.Entry(rootEntry + 3).flags == ListComboBits::kGrey);
  CHECK(w.Entry(rootEntry + 4).flags == ListComboBits::kGrey);
  for (int n = rootEntry + 1; n < w.Count(); ++n) CHECK(w.Entry(n).icon == nullptr);

  // Another overview folder can be kept.
  tree.SetCurrentPath((root / "Sub").string(), true, false);
  CHECK(w.Entry(rootEntry + 3).flags == 0);
  CHECK(w.Chosen() == rootEntry);

  // Choosing a greyed entry or a line leaves the root chosen.
  for (const int greyed : {rootEntry + 4, rootEntry + 1}) {
    SendMessageA(w.combo, CB_SETCURSEL, greyed, 0);
    tree.OnComboSelection();
    CHECK(w.Chosen() == rootEntry);
    CHECK(tree.GetRootPath() == root.string());
  }
}

TEST_CASE(
    "the desktop chosen in the combo box lists the drives, and a drop beside them copies nothing") {
  test::ScratchFolder scratch;
  const std::filesystem::path root = scratch.File("Pictures");
  std::filesystem::create_directories(root);
  test::WriteJpeg8(root / "a.jpg", 16, 16, 3, false);
  TreeWindow w;
  FolderTreeView tree(w.window, kTreeId, {0, 0, 0, 0}, kComboId, 0, 20, false);
  std::string shown;
  tree.SetFolderCallbacks([&](const std::string& path) { shown = path; }, {});
  tree.SetRootPath(root.string(), true);
  tree.SetCurrentPath(root.string(), true, false);
  tree.ReloadTree();

  SendMessageA(w.combo, CB_SETCURSEL, 0, 0);
  tree.OnComboSelection();
  CHECK(tree.IsDesktopRoot());
  CHECK(tree.GetRootPath().empty());
  CHECK(w.Chosen() == 0);
  // Only the desktop above the line; the root cannot be kept as a favourite.
  CHECK(w.Entry(1).flags == kSeparatorItemData);
  CHECK(w.Entry(2).flags == ListComboBits::kGrey);
  // The overview shows the desktop folder.
  CHECK_FALSE(shown.empty());
  CHECK(shown == tree.GetCurrentPath());
  // The drives are the first rows.
  const auto& rows = tree.Nodes().Rows();
  REQUIRE_FALSE(rows.empty());
  const auto isDrive = [](const FolderNode& node) {
    return node.kind == FolderNodeKind::kFolder && node.path.size() == 3 && node.path[1] == ':';
  };
  CHECK(isDrive(rows.front()));
  CHECK(std::any_of(rows.begin(), rows.end(), [](const FolderNode& node) {
    return lstrcmpiA(node.path.c_str(), "C:\\") == 0;
  }));
  // Below the rows the drop has no folder: the desktop has no path of its own.
  RECT list{};
  tree.GetListRect(&list);
  const int belowRows = list.top + static_cast<int>(rows.size()) * 20 + 5;
  if (belowRows < list.bottom) {
    std::string folder;
    CHECK_FALSE(tree.FindDropFolder(list.left + 10, belowRows, &folder, nullptr));
    TreeDrop drop;
    drop.source = (root / "a.jpg").string();
    drop.screenPoint = {list.left + 10, belowRows};
    ClientToScreen(w.window, &drop.screenPoint);
    CHECK_FALSE(tree.DropFileOnTree(drop).IsOk());
  }
  // A drive row takes a drop.
  std::string folder;
  CHECK(tree.FindDropFolder(list.left + 10, list.top + 5, &folder, nullptr));
  CHECK(folder == rows.front().path);

  // An ancestor chosen again makes a folder root.
  tree.SetRootPath(root.string(), true);
  CHECK_FALSE(tree.IsDesktopRoot());
  CHECK(w.Text(w.Chosen()) == root.string());
}

RECT RectOf(const IntRect& r) { return {r.left, r.top, r.right, r.bottom}; }
// Where the row's name and icon were painted, from the list's top-left.
RECT RectOfRow(const FolderTreeView& tree, int row) {
  return RectOf(tree.Nodes().Rows()[static_cast<std::size_t>(row)].textRect);
}
RECT RectOfIcon(const FolderTreeView& tree, int row) {
  return RectOf(tree.Nodes().Rows()[static_cast<std::size_t>(row)].iconRect);
}

// What the tree handed to its drag routine.
struct SeenDrag {
  int calls = 0;
  SIZE size{};
  POINT hotSpot{};
  COLORREF corner = 0;
  COLORREF nameEnd = 0;  // the right end of the last row's highlighted name
};

// A press with Ctrl held or not, as the tree reads the keys.
void SetCtrl(bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

TEST_CASE("a drag of the tree's rows shows their icons and highlighted names under the cursor") {
  test::ScratchFolder scratch;
  const std::filesystem::path root = scratch.File("Pictures");
  std::filesystem::create_directories(root);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    test::WriteJpeg8(root / name, 16, 16, 3, false);
  TreeWindow w;
  FolderTreeView tree(w.window, kTreeId, {0, 0, 0, 0}, 0, 0, 20, false);
  tree.SetRootPath(root.string(), true);
  tree.SetCurrentPath(root.string(), true, false);
  tree.ReloadTree();
  tree.PaintTree();
  SeenDrag seen;
  tree.SetDragRoutine(
      [&](int, std::vector<std::uint8_t>, GdiObject<HBITMAP> image, POINT hotSpot, POINT) {
        ++seen.calls;
        seen.hotSpot = hotSpot;
        seen.size = {};
        if (!image) return 0;
        BITMAP info{};
        GetObjectA(image.Get(), sizeof info, &info);
        seen.size = {info.bmWidth, info.bmHeight};
        const MemoryDcSelection dc(nullptr, image.Get());
        if (!dc) return 0;
        seen.corner = GetPixel(dc.Dc(), info.bmWidth - 1, 0);
        seen.nameEnd = GetPixel(dc.Dc(), info.bmWidth - 2, info.bmHeight - 10);
        return 0;  // dragged
      });
  RECT list{};
  tree.GetListRect(&list);
  const auto rowPoint = [&](int row) {
    const RECT text = RectOfRow(tree, row);
    return POINT{list.left + text.left + 4, list.top + row * 20 + 10};
  };
  // b.jpg pressed alone.
  SetCtrl(false);
  const POINT b = rowPoint(1);
  REQUIRE(tree.OnTreeMouseDown(b.x, b.y, false));
  REQUIRE(seen.calls == 1);
  CHECK(seen.size.cy == 20);
  CHECK(seen.size.cx > 16 + 5);
  CHECK(seen.corner == RGB(190, 190, 190));
  CHECK(seen.nameEnd == GetSysColor(COLOR_HIGHLIGHT));
  CHECK(seen.hotSpot.y == 10);
  CHECK(seen.hotSpot.x == RectOfRow(tree, 1).left + 4 - RectOfIcon(tree, 1).left);
  // c.jpg added with Ctrl: both rows, the pressed one (the second) under the cursor.
  SetCtrl(true);
  const POINT c = rowPoint(2);
  REQUIRE(tree.OnTreeMouseDown(c.x, c.y, false));
  SetCtrl(false);
  REQUIRE(seen.calls == 2);
  CHECK(seen.size.cy == 40);
  CHECK(seen.hotSpot.y == 30);
  CHECK(seen.corner == RGB(190, 190, 190));
  // Nothing chosen of the kind: no picture.
  tree.DeselectAllNodes();
  POINT nowhere{};
  CHECK_FALSE(tree.CreateDragImage(false, true, &nowhere));
}

}  // namespace
}  // namespace vq
