/*
 * Writes the built-in colour presets into a new record file, with names taken from the string
 * table linked into the test program, and spot-checks two preset names and the last sector name.
 */
#include <windows.h>

#include <doctest/doctest.h>

#include <string>

#include "colorcorrect/resource_ids.h"
#include "colorcorrect/selective_colour_presets.h"
#include "core/file_handle.h"
#include "core/scratch_folder.h"

namespace vq {
namespace {

// Copies at most 255 characters, since LoadStringA ends the buffer with a null. For an unknown id
// it returns 0, and text then keeps its old value.
bool LoadModuleString(std::int32_t id, std::string* text) {
  char buffer[256];
  const int n =
      LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(id), buffer, sizeof buffer);
  if (n <= 0) return false;
  text->assign(buffer, static_cast<std::size_t>(n));
  return true;
}

TEST_CASE("the built-in presets are named from the module's strings") {
  test::ScratchFolder folder;
  UniqueFileHandle file(OpenOrCreateFile(folder.File("prefs.prf").c_str()));
  REQUIRE(file);
  const ResourceFile store{file.Get(), StoreKind::Own};
  CHECK(WriteDefaultColourPresets(store, LoadModuleString) == 38);
  char name[64] = {};
  REQUIRE(GetRecordName(store, ColourPresetType(8), 31, name));
  CHECK(std::string(name) == "skyblue");
  REQUIRE(GetRecordName(store, ColourPresetType(10), 34, name));
  CHECK(std::string(name) == "weaker");
  std::string sector;
  REQUIRE(LoadModuleString(IDS_SECTOR_NAME_FIRST + 11, &sector));
  CHECK(sector == "Magenta_Red_");
}

}  // namespace
}  // namespace vq
