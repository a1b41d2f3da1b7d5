/*
 * Checks that a string resource, once written to a settings store, reads back as the same list
 * that loading it directly from the module gives. The store is a file in a scratch folder; its
 * handle must stay open as long as the store is used. A string that does not exist is covered too.
 */
#include "ui/string_resource_record.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "core/module_instance.h"
#include "core/scratch_folder.h"
#include "core/string_list.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"

using namespace vq;

namespace {

std::vector<std::string> Texts(const StringList* list) {
  std::vector<std::string> texts;
  for (; list != nullptr; list = list->next) texts.emplace_back(list->text);
  return texts;
}

}  // namespace

TEST_CASE("a string resource is stored as a string list split at its semicolons") {
  test::ScratchFolder folder;
  UniqueFileHandle file(OpenOrCreateFile(folder.File("strings.prf").c_str()));
  REQUIRE(file);
  const ResourceFile store{file.Get(), StoreKind::Own};

  StringListPtr expected(LoadStringList(ModuleInstance(), IDS_ZOOM));
  // With fewer than two pieces the comparison would not show that the text was split.
  REQUIRE(Texts(expected.get()).size() >= 2);
  CHECK(StoreStringResource(ModuleInstance(), store, IDS_ZOOM, 128));
  // Filled beforehand, so that the empty name below must have been written by ReadStringList.
  char name[64] = "x";
  StringListPtr stored(ReadStringList(store, 128, name));
  CHECK(Texts(stored.get()) == Texts(expected.get()));
  CHECK(name[0] == '\0');

  // A missing string leaves an empty list in the record.
  CHECK(StoreStringResource(ModuleInstance(), store, 32000, 129));
  std::uint32_t size = 0;
  CHECK(GetRecordSize(store, kStringListRecordType, 129, &size));
  // The record does exist, with 2 bytes, yet it reads back as a null list; a null result therefore
  // does not prove that the record is missing.
  CHECK(size == 2);
  CHECK(ReadStringList(store, 129, nullptr) == nullptr);
}
