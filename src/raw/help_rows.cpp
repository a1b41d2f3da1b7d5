// The help rows of the dialogs of camera raw development: control and help text.
#include "raw/help_rows.h"

#include <windows.h>

#include "raw/resource_ids.h"
#include "ui/help_string_ids.h"

namespace vq {

namespace {

// The eight development sliders share one text, so a change to that string shows on all of them;
// white balance, chart pick, histogram and reset have their own.
constexpr HelpRow kPictureRows[] = {
    {IDC_PICTURE_EXPOSURE, IDS_HELP_PICTURE_DEVELOPMENT},
    {IDC_PICTURE_CHART_PICK, IDS_HELP_PICTURE_CHART_PICK},
    {IDC_PICTURE_TEMPERATURE, IDS_HELP_PICTURE_DEVELOPMENT},
    {IDC_PICTURE_BRIGHTNESS, IDS_HELP_PICTURE_DEVELOPMENT},
    {IDC_PICTURE_TINT, IDS_HELP_PICTURE_DEVELOPMENT},
    {IDC_PICTURE_CONTRAST, IDS_HELP_PICTURE_DEVELOPMENT},
    {IDC_PICTURE_SATURATION, IDS_HELP_PICTURE_DEVELOPMENT},
    {IDC_PICTURE_HIGHLIGHTS, IDS_HELP_PICTURE_DEVELOPMENT},
    {IDC_PICTURE_SHADOWS, IDS_HELP_PICTURE_DEVELOPMENT},
    {IDC_PICTURE_WHITE_BALANCE, IDS_HELP_PICTURE_WHITE_BALANCE},
    {IDC_PICTURE_HISTOGRAM, IDS_HELP_PICTURE_HISTOGRAM},
    {IDC_PICTURE_RESET, IDS_HELP_PICTURE_RESET},
};

// Ties the rows to the resource id of their dialog; help for a further raw dialog needs an entry
// here.
constexpr DialogHelp kDialogs[] = {
    {IDD_PICTURE_SETTINGS, kPictureRows},
};

}  // namespace

// The span points at static data, so it stays valid for the whole run.
std::span<const DialogHelp> RawDialogHelp() { return kDialogs; }

}  // namespace vq
