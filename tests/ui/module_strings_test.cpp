#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "core/string_list.h"
#include "module_strings_test_ids.h"
#include "ui/module_resources.h"

namespace {

std::vector<std::string> Texts(const vq::StringList* list) {
  std::vector<std::string> texts;
  for (; list != nullptr; list = list->next) texts.emplace_back(list->text);
  return texts;
}

}  // namespace

TEST_CASE("a string list is the string split at every semicolon, empty items kept") {
  using Texts_ = std::vector<std::string>;
  struct Case {
    int id;
    Texts_ items;
  };
  for (const Case& c : {Case{IDS_TEST_FILM_KINDS, {"Slide", "", "Negative"}}, Case{IDS_TEST_TRAILING, {"Slide", ""}},
                        Case{IDS_TEST_SINGLE, {"Black and white"}}, Case{IDS_TEST_MISSING, {}}}) {
    CAPTURE(c.id);
    vq::StringListPtr list(vq::LoadStringList(vq::ThisModule(), c.id));
    CHECK(Texts(list.get()) == c.items);
  }
  // Only the first 511 characters count: five whole items of 100 and the first 6 of the next.
  vq::StringListPtr list(vq::LoadStringList(vq::ThisModule(), IDS_TEST_LONG));
  const Texts_ items = Texts(list.get());
  REQUIRE(items.size() == 6);
  CHECK(items[4].size() == 100);
  CHECK(items[5] == "012345");
}
