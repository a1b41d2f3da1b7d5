#pragma once
// A settings store of its own for one test, in a fresh folder.
#include <doctest/doctest.h>

#include <string>

#include "core/resource_file.h"
#include "core/scratch_folder.h"

namespace vq::test {

struct TestStore {
  ScratchFolder folder;
  std::string path = folder.File("settings.prf");
  UniqueFileHandle file{OpenOrCreateFile(path.c_str())};
  ResourceFile store{file.Get(), StoreKind::Own};

  TestStore() { REQUIRE(file); }
  void Add(const char* type, std::int32_t id, const char* name, std::uint32_t size = 4) {
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    REQUIRE(AddRecord(store, MakeFourCC(type), id, data, size, name));
  }
};

}  // namespace vq::test
