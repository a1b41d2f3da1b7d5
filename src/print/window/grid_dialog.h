#pragma once
// The grid's settings dialog: the step by distance or per unit, the unit, whether the grid
// shows and its colour. Every accepted change is seen on the page at once; OK keeps the
// settings, Cancel puts the grid back as it was.
#include <windows.h>

#include "print/layout_services.h"

namespace vq {

// Runs the dialog on the layout's grid (an undo snapshot taken first); true for OK.
bool RunGridDialog(HWND owner, LayoutServices& layout);

}  // namespace vq
