// The callback guard: nothing a body throws leaves it, and the callback's safe value comes
// back in place of the body's.
#include "core/callback_guard.h"

#include <doctest/doctest.h>

#include <new>
#include <stdexcept>

TEST_CASE("a guarded body's result comes back, and a throwing one gives the fallback") {
  CHECK(vq::GuardCallback("Answer", -1, [] { return 42; }) == 42);
  struct Case {
    const char* name;
    void (*body)();
  };
  const Case cases[] = {
      {"OutOfMemory", [] { throw std::bad_alloc(); }},
      {"Runtime", [] { throw std::runtime_error("broken"); }},
      {"NotAnException", [] { throw 7; }},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    int result = 0;
    CHECK_NOTHROW(result = vq::GuardCallback(c.name, -1, [&] {
                    c.body();
                    return 42;
                  }));
    CHECK(result == -1);
  }
}

TEST_CASE("a void body that throws is stopped at the guard") {
  bool ranBefore = false;
  CHECK_NOTHROW(vq::GuardCallback("VoidBody", [&] {
    ranBefore = true;
    throw std::bad_alloc();
  }));
  CHECK(ranBefore);
}
