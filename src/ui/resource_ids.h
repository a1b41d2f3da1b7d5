#pragma once
// Resource ids of the windowing toolkit: dialogs, their items (scoped by dialog), strings
// and bitmaps. Included by src/resources/ui.rc and by the code.

#define IDB_COLOUR_WHEEL 347
#define IDB_PIPETTE_RGB 202
