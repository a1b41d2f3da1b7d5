#include <doctest/doctest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/module_instance.h"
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
  for (const Case& c : {Case{IDS_TEST_FILM_KINDS, {"Slide", "", "Negative"}},
                        Case{IDS_TEST_TRAILING, {"Slide", ""}},
                        Case{IDS_TEST_SINGLE, {"Black and white"}}, Case{IDS_TEST_MISSING, {}}}) {
    CAPTURE(c.id);
    vq::StringListPtr list(vq::LoadStringList(vq::ModuleInstance(), c.id));
    CHECK(Texts(list.get()) == c.items);
  }
  // Only the first 511 characters count: five whole items of 100 and the first 6 of the next.
  vq::StringListPtr list(vq::LoadStringList(vq::ModuleInstance(), IDS_TEST_LONG));
  const Texts_ items = Texts(list.get());
  REQUIRE(items.size() == 6);
  CHECK(items[4].size() == 100);
  CHECK(items[5] == "012345");
}

TEST_CASE("named resources give their names and payloads; short ones are not named") {
  HMODULE module = vq::ModuleInstance();
  const char* type = "VQTEST";
  CHECK(vq::CountResources(module, type) == 3);
  CHECK(vq::CountResources(module, "VQNONE") == 0);
  CHECK(vq::CountResources(nullptr, type) == 0);
  CHECK(vq::CountResources(module, nullptr) == 0);

  char name[256] = "x";
  REQUIRE(vq::LoadResourceString(module, type, MAKEINTRESOURCEA(IDR_TEST_FRAME_SET), name));
  CHECK(std::string(name) == "Frame set");
  CHECK_FALSE(vq::LoadResourceString(module, type, MAKEINTRESOURCEA(IDR_TEST_SHORT), name));
  CHECK_FALSE(vq::LoadResourceString(module, type, MAKEINTRESOURCEA(999), name));

  DWORD size = 0;
  REQUIRE(vq::ResourcePayloadSize(module, type, MAKEINTRESOURCEA(IDR_TEST_FRAME_SET), &size));
  CHECK(size == 6);
  CHECK_FALSE(vq::ResourcePayloadSize(module, type, MAKEINTRESOURCEA(IDR_TEST_SHORT), &size));
  char payload[8] = {};
  REQUIRE(vq::CopyResourcePayload(module, type, MAKEINTRESOURCEA(IDR_TEST_FRAME_SET), payload, 4));
  CHECK(std::string(payload) == "ABCD");  // no more than the capacity
  REQUIRE(vq::CopyResourcePayload(module, type, MAKEINTRESOURCEA(IDR_TEST_DUST_MAP), payload, 8));
  CHECK(std::memcmp(payload, "xy", 2) == 0);
  CHECK_FALSE(
      vq::CopyResourcePayload(module, type, MAKEINTRESOURCEA(IDR_TEST_FRAME_SET), payload, 0));
  CHECK_FALSE(vq::CopyResourcePayload(module, type, MAKEINTRESOURCEA(IDR_TEST_SHORT), payload, 8));
  DWORD whole = 0;
  CHECK(vq::LoadResourceData(module, type, MAKEINTRESOURCEA(IDR_TEST_SHORT), &whole) != nullptr);
  CHECK(whole == std::strlen("too short to be named"));

  REQUIRE(vq::GetIndResourceString(module, type, 2, name));
  CHECK(std::string(name) == "Dust map");
  CHECK_FALSE(vq::GetIndResourceString(module, type, 3, name));  // the short one has no name
  vq::ResourceName found;
  REQUIRE(vq::FindResourceByString(module, type, "Dust map", &found));
  CHECK(found.IsId());
  CHECK(found.id == IDR_TEST_DUST_MAP);
  CHECK_FALSE(vq::FindResourceByString(module, type, "Dust", &found));
}
