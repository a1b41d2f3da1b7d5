// The help rows of the retouching dialogs: control and help text.
#include "retouch/help_rows.h"

#include <windows.h>

#include "retouch/resource_ids.h"

namespace vq {
namespace {

// Several controls may share one text, as both height controls do. IDOK and IDCANCEL are the
// standard Windows ids that many dialogs use, so these rows have meaning only together with their
// dialog's id.
constexpr HelpRow kPixelCloningRows[] = {
    {IDC_CLONE_HEIGHT_SLIDER, IDS_HELP_CLONE_HEIGHT},
    {IDC_CLONE_HEIGHT, IDS_HELP_CLONE_HEIGHT},
    {IDC_CLONE_WIDTH_SLIDER, IDS_HELP_CLONE_WIDTH},
    {IDC_CLONE_WIDTH, IDS_HELP_CLONE_WIDTH},
    {IDC_CLONE_LINK, IDS_HELP_CLONE_LINK},
    {IDC_CLONE_BRUSH, IDS_HELP_CLONE_SHAPE},
    {IDC_CLONE_SHAPE_LABEL, IDS_HELP_CLONE_SHAPE},
    {IDC_CLONE_UNDO, IDS_HELP_CLONE_UNDO},
    {IDC_CLONE_COUNTER, IDS_HELP_CLONE_COUNTER},
    {IDC_CLONE_AUTO_COLOR, IDS_HELP_CLONE_AUTO_COLOR},
    {IDC_CLONE_AUTO_TEXTURE, IDS_HELP_CLONE_AUTO_TEXTURE},
    {IDC_CLONE_OPACITY_SLIDER, IDS_HELP_CLONE_OPACITY},
    {IDC_CLONE_OPACITY, IDS_HELP_CLONE_OPACITY},
    {IDOK, IDS_HELP_CLONE_OK},
    {IDCANCEL, IDS_HELP_CLONE_CANCEL},
};

// Rows take effect only through an entry here, which ties them to their dialog.
constexpr DialogHelp kDialogs[] = {
    {IDD_PIXEL_CLONING, kPixelCloningRows},
};

}  // namespace

// The span points at constant data and stays valid for the whole run.
std::span<const DialogHelp> RetouchDialogHelp() { return kDialogs; }

}  // namespace vq
