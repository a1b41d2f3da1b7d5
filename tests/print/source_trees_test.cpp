// The source browser's trees on a real control: an album's files in name order with the
// light table's numbers kept, the albums each open with their pictures, and the templates
// folder showing only the templates the store holds.
#include "print/panels/source_trees.h"

#include <doctest/doctest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/scratch_folder.h"

using namespace vq;

namespace {

// The trees receive the parent window and this id, not the control's handle, so the child window
// below has to carry the same id.
constexpr int kTreeId = 100;

// A hidden window with the tree's control.
struct TreeWindow {
  // Without WS_VISIBLE the popup stays off the screen, and its child with it.
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                nullptr, nullptr);
  // Members are initialised in the order they are declared, so the parent has to stand above this
  // one. For a child window the menu parameter carries the control's id.
  HWND control = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, parent,
                                 reinterpret_cast<HMENU>(kTreeId), nullptr, nullptr);
  // Destroying the parent destroys its child too. Each test declares its tree after the window, so
  // the tree goes first.
  ~TreeWindow() { DestroyWindow(parent); }
};

void Touch(const std::string& path) {
  // An ofstream does not create missing folders, so they are made first.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "x";
}

// Gives the names in row order, so comparing the list checks the sorting as well as the content.
std::vector<std::string> Names(const FolderTreeView& tree) {
  std::vector<std::string> names;
  for (const FolderNode& node : tree.Nodes().Rows()) names.push_back(node.name);
  return names;
}

}  // namespace

TEST_CASE(
    "an album's files show by name, keep the light table's numbers, and a gone file stays found") {
  const test::ScratchFolder folder;
  const TreeWindow window;
  // The position in this list is the light table's zero-based file index; FindAlbumFile answers
  // with that index plus one.
  const std::vector<std::string> paths = {folder.File("b.jpg"), folder.File("A.jpg"),
                                          folder.File("gone.jpg")};
  Touch(paths[0]);
  Touch(paths[1]);
  AlbumFileTree tree(window.parent, kTreeId, RECT{}, 0, 0, 10, false);
  // The callbacks count albums from 0 while SetAlbum counts from 1: album 1 asks for index 0 and
  // gets three files, album 2 asks for index 1 and gets none.
  tree.SetAlbumCallbacks(
      [&](int album) { return album == 0 ? std::optional<int>(3) : std::nullopt; },
      [&](int, int file) { return std::optional<std::string>(paths[file]); });
  tree.SetAlbum(1);
  // The missing file has no row, yet it is still found below under its number 3.
  CHECK(Names(tree) == std::vector<std::string>{"A.jpg", "b.jpg"});
  CHECK(tree.FindAlbumFile(paths[0]) == 1);
  // The path matches whatever its letter case. The answer is 2, the file's place in the light
  // table, though its row is the first.
  CHECK(tree.FindAlbumFile(folder.File("a.JPG")) == 2);
  CHECK(tree.FindAlbumFile(paths[2]) == 3);
  CHECK(tree.FindAlbumFile(folder.File("c.jpg")) == 0);
  // An album the light table does not have shows nothing.
  tree.SetAlbum(2);
  // The chosen number is kept even though the album does not exist.
  CHECK(tree.GetAlbum() == 2);
  CHECK(tree.Nodes().Rows().empty());
  CHECK(tree.FindAlbumFile(paths[0]) == 0);
}

TEST_CASE("the albums show open, each with its pictures below it") {
  const test::ScratchFolder folder;
  const TreeWindow window;
  Touch(folder.File("Trip\\a.jpg"));
  Touch(folder.File("Trip\\info.alb"));
  Touch(folder.File("Home\\b.tif"));
  AlbumOverviewTree tree(window.parent, kTreeId, RECT{}, 0, 0, 10, false);
  // Drops the last character, the separator that the scratch folder's path ends with.
  const std::string root = folder.Folder().substr(0, folder.Folder().size() - 1);
  tree.SetRootPath(root, true);
  tree.ReloadTree();
  // The pictures appear without any folder being opened by the test, and info.alb gets no row.
  REQUIRE(Names(tree) == std::vector<std::string>{"Home", "b.tif", "Trip", "a.jpg"});
  const auto& rows = tree.Nodes().Rows();
  CHECK(rows[0].kind == FolderNodeKind::kFolder);
  CHECK(rows[0].expanded);
  CHECK(rows[1].kind == FolderNodeKind::kFile);
  CHECK(rows[1].depth == 1);
}

TEST_CASE("the templates folder shows folders and the store's templates only") {
  const test::ScratchFolder folder;
  const TreeWindow window;
  Touch(folder.File("held.xml"));
  Touch(folder.File("stray.xml"));
  Touch(folder.File("photo.jpg"));
  Touch(folder.File("Own\\other.xml"));
  // Plays the store's part: the tree asks it which files are known templates.
  TemplateSourceTree tree(window.parent, kTreeId, 0, 10,
                          [](const std::string& name) { return name == "held.xml"; });
  const std::string root = folder.Folder().substr(0, folder.Folder().size() - 1);
  tree.SetRootPath(root, true);
  tree.ReloadTree();
  // Own is listed although nothing in it is known to the store; stray.xml and photo.jpg are left
  // out.
  CHECK(Names(tree) == std::vector<std::string>{"Own", "held.xml"});
  CHECK_FALSE(tree.ChosenTemplate());
  REQUIRE(tree.SelectNodeByPath(folder.File("held.xml")));
  CHECK(tree.ChosenTemplate() == "held.xml");
  // A folder that holds no template the store knows shows no file rows when opened.
  REQUIRE(tree.SelectNodeByPath(root + "\\Own"));
  // A selected folder is not a template, so the choice is empty again.
  CHECK_FALSE(tree.ChosenTemplate());
}
