#pragma once
// The control panel's general page: the source browser, the printer, the sizes new pictures
// are placed at and the selected picture's size and resolution with the resolution slider.
#include <windows.h>

namespace vq {

// The resolution slider's window class ("QZSlider"); registered once, before the panel's
// dialog is made.
void RegisterResolutionSlider();

}  // namespace vq
