#include <windows.h>

#include <doctest/doctest.h>

#include <filesystem>
#include <string>

#include "core/app_folders.h"
#include "core/resource_file.h"
#include "core/scratch_folder.h"

using namespace vq;

TEST_CASE("an empty folder opens the store in the product data folder") {
  test::ScratchFolder root;
  REQUIRE(::SetEnvironmentVariableA(kSettingsRootVariable, root.Folder().c_str()));
  std::string productFolder;
  REQUIRE(GetProductDataFolder(productFolder));
  {
    UniqueFileHandle file(OpenFileInFolder("QZ_Store.prf", ""));
    REQUIRE(file);
    const ResourceFile store{file.Get(), StoreKind::Own};
    CHECK(AddRecord(store, MakeFourCC("Here"), 128, "abc", 3, "placed"));
  }
  CHECK(std::filesystem::file_size(productFolder + "QZ_Store.prf") == 20000 + 64 + 3);
  ::SetEnvironmentVariableA(kSettingsRootVariable, nullptr);
}
