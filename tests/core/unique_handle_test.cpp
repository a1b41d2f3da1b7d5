// The one owner: it gives a handle back exactly once, however it is moved, reset, released
// or refilled through Out.
#include "core/unique_handle.h"

#include <doctest/doctest.h>

#include <utility>
#include <vector>

namespace {

std::vector<int> g_closed;  // every handle given back, in order

void CloseTestHandle(int handle) noexcept { g_closed.push_back(handle); }

// -1 is "none", as for kernel handles; 0 is a valid handle.
struct TestTraits {
  using Handle = int;
  static constexpr Handle Invalid() noexcept { return -1; }
  static void Close(Handle handle) noexcept { CloseTestHandle(handle); }
};
using TestHandle = vq::UniqueHandle<TestTraits>;

}  // namespace

TEST_CASE("an owner closes its handle once, whatever moves it") {
  g_closed.clear();
  {
    TestHandle first(0);
    CHECK(first);
    TestHandle second(std::move(first));
    CHECK_FALSE(first);  // NOLINT(bugprone-use-after-move): the moved-from owner is empty
    CHECK(second.Get() == 0);
    TestHandle third(7);
    third = std::move(second);  // 7 goes now, 0 moves over
    CHECK(g_closed == std::vector<int>{7});
    third = std::move(third);  // moving onto itself keeps the handle
    CHECK(third.Get() == 0);
  }
  CHECK(g_closed == std::vector<int>{7, 0});

  TestHandle empty;
  CHECK_FALSE(empty);
  CHECK(empty.Get() == -1);
}

TEST_CASE("reset, release and out give back only what the owner still holds") {
  g_closed.clear();
  TestHandle owner(1);
  owner.Reset(2);
  CHECK(g_closed == std::vector<int>{1});
  CHECK(owner.Release() == 2);  // given up, not closed
  CHECK_FALSE(owner);
  owner.Reset();  // nothing held: nothing closed
  CHECK(g_closed == std::vector<int>{1});

  owner.Reset(3);
  int* slot = owner.Out();  // a call that hands out a handle through a pointer
  CHECK(g_closed == std::vector<int>{1, 3});
  CHECK(*slot == -1);
  *slot = 4;
  CHECK(owner.Get() == 4);
  owner.Reset();
  CHECK(g_closed == std::vector<int>{1, 3, 4});
}

TEST_CASE("null handle traits treat the null value as none") {
  static int closes = 0;
  struct Resource {};
  using Owner = vq::UniqueHandle<vq::NullHandleTraits<Resource*, [](Resource*) { ++closes; }>>;
  Resource resource;
  {
    Owner owner(&resource);
    CHECK(owner.operator->() == &resource);
    Owner none(nullptr);
    CHECK_FALSE(none);
  }
  CHECK(closes == 1);
}
