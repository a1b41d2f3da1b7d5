#pragma once
// The control panel's general page: the source browser, the printer, the sizes new pictures
// are placed at and the selected picture's size and resolution with the resolution slider.
#include <windows.h>

namespace vq {

// The resolution slider's window class ("QZSlider"), registered while this lives when it
// was not registered before: the layout holds it from before its panel is made to its end.
class ResolutionSliderClass {
 public:
  ResolutionSliderClass();
  ~ResolutionSliderClass();
  ResolutionSliderClass(const ResolutionSliderClass&) = delete;
  ResolutionSliderClass& operator=(const ResolutionSliderClass&) = delete;
  [[nodiscard]] bool Registered() const { return registered_; }

 private:
  bool registered_ = false;
};

}  // namespace vq
