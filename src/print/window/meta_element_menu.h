#pragma once
// The menu of the metadata elements a text may hold: the general elements first, then one
// submenu each for the camera's and the image's EXIF fields, GPS and IPTC.
#include <windows.h>

#include "print/documents/meta_elements.h"

namespace vq {

// Shows the menu at a screen point; the element chosen, or null when dismissed.
[[nodiscard]] const MetaElement* ChooseMetaElement(HWND owner, POINT screen);

}  // namespace vq
