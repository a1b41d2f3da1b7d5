/*
 * Runs the template store on a real folder below a settings root made for the test. The first
 * store fills the folder with the built-ins; a second one opened on the same folder shows that a
 * deleted template is not written again and a hidden one is not counted.
 */
#include <doctest/doctest.h>

#include "core/app_folders.h"
#include "core/settings_root.h"
#include "print/templates/template_store.h"

using namespace vq;

TEST_CASE("the templates folder on disk gets the built-ins once and keeps the user's files") {
  test::SettingsRoot root;
  const auto disk = OpenTemplatesFolder();
  REQUIRE(disk != nullptr);
  std::string folder;
  REQUIRE(GetTemplatesFolder(folder));
  // A search that may match only at position 0 is a prefix test: the folder has to lie under the
  // test's root.
  CHECK(folder.rfind(root.Folder(), 0) == 0);

  PrintTemplateStore store(*disk);
  REQUIRE(store.Open({}).IsOk());
  CHECK(store.Count() == 26);
  const std::string portrait = folder + "Generate Photo Sizes\\Portrait\\";
  CHECK(GetFileAttributesA((portrait + "13x18  cm.xml").c_str()) != INVALID_FILE_ATTRIBUTES);
  CHECK(GetFileAttributesA((portrait + "10x15 cm - 4x6 inch.xml").c_str()) !=
        INVALID_FILE_ATTRIBUTES);
  CHECK((GetFileAttributesA((folder + "Userdefined").c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0);

  // The user's changes stay; a hidden file is not a template.
  REQUIRE(store.DeleteTemplateFile("Basic Layouts\\6 Images.xml").IsOk());
  CHECK_FALSE(store.DeleteTemplateFile("Basic Layouts\\6 Images.xml").IsOk());
  const std::string hidden = folder + "Basic Layouts\\2 Images.xml";
  REQUIRE(SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
  PrintTemplateStore again(*disk);
  REQUIRE(again.Open({}).IsOk());
  // 26 less the deleted and the hidden template.
  CHECK(again.Count() == 24);
  // The same two are missing from this folder's nine.
  CHECK(again.CountTemplateFiles("Basic Layouts") == 7);
  const PrintTemplate* star = again.FindByName("Basic Layouts\\5 Images Star.xml");
  REQUIRE(star != nullptr);
  CHECK(star->ItemCount() == 5);
  CHECK(star->PaperWidthMm() == 210);
}
