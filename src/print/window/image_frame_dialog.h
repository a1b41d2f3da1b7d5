#pragma once
// The image frame dialog: the five frame borders of the page's selected pictures, each
// change seen on the page at once; Cancel puts the borders back.
#include <windows.h>

#include "print/layout_services.h"

namespace vq {

// Runs the dialog for the selected pictures of the current page; false without any, or
// when cancelled.
bool RunImageFrameDialog(HWND owner, LayoutServices& layout);

}  // namespace vq
