#include "ui/mode_records.h"

#include <doctest/doctest.h>

#include <cstdint>

#include "preferences_fixture.h"

namespace {

bool Store(vq::ResourceFile store, const char* type, std::uint8_t value) {
  return vq::AddRecord(store, vq::MakeFourCC(type), 128, &value, sizeof value, "").IsOk();
}

}  // namespace

TEST_CASE("the two modes read their defaults, clamp stored values and keep what is set") {
  vq::test::PreferencesFixture preferences;
  CHECK(vq::GetTdemMode() == 1);
  CHECK(vq::GetTmffMode() == 0);
  CHECK(vq::GetTmffModeLimited() == 0);

  REQUIRE(Store(preferences.Store(), "Tdem", 7));
  REQUIRE(Store(preferences.Store(), "tmFF", 5));
  CHECK(vq::GetTdemMode() == 3);
  CHECK(vq::GetTmffMode() == 1);
  CHECK(vq::GetTmffModeLimited() == 0);  // the sources offer no choice of this mode

  for (int mode : {0, 2, 3}) {
    REQUIRE(vq::SetTdemMode(mode));
    CHECK(vq::GetTdemMode() == mode);
  }
  REQUIRE(vq::SetTmffMode(1));
  CHECK(vq::GetTmffMode() == 1);
  std::uint32_t size = 0;
  REQUIRE(vq::GetRecordSize(preferences.Store(), vq::MakeFourCC("Tdem"), 128, &size));
  CHECK(size == 1);
}

TEST_CASE("without a store the modes read as their defaults and cannot be set") {
  vq::SetShellServices(vq::ShellServices{});
  CHECK(vq::GetTdemMode() == 1);
  CHECK(vq::GetTmffMode() == 0);
  CHECK_FALSE(vq::SetTdemMode(2));
  CHECK_FALSE(vq::SetTmffMode(1));
}
