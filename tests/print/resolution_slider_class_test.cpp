// The resolution slider's window class lives as long as the registration that made it.
#include <doctest/doctest.h>
#include <windows.h>

#include "core/module_instance.h"
#include "print/panels/settings_panel.h"

namespace {

bool SliderClassExists() {
  WNDCLASSEXA info{sizeof info};
  return GetClassInfoExA(vq::ModuleInstance(), "QZSlider", &info) != FALSE;
}

}  // namespace

TEST_CASE("the slider's class goes with the registration that made it, not with a later one") {
  REQUIRE_FALSE(SliderClassExists());
  {
    const vq::ResolutionSliderClass first;
    CHECK(first.Registered());
    CHECK(SliderClassExists());
    {
      // A second layout's registration finds the class there and leaves it alone.
      const vq::ResolutionSliderClass second;
      CHECK_FALSE(second.Registered());
    }
    CHECK(SliderClassExists());
  }
  CHECK_FALSE(SliderClassExists());
  // A layout opened again registers it anew.
  const vq::ResolutionSliderClass again;
  CHECK(again.Registered());
}
