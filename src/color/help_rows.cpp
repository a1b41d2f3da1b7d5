// The help rows of the dialogs of colour management: control and help text.
#include "color/help_rows.h"

#include <windows.h>

#include "color/resource_ids.h"
#include "ui/help_string_ids.h"

namespace vq {

namespace {

constexpr HelpRow kIt8Rows[] = {
    {IDOK, IDS_HELP_IT8_OK},
    {IDCANCEL, IDS_HELP_IT8_CANCEL},
    {IDC_IT8_MEASURE, IDS_HELP_IT8_MEASURE},
    {IDC_IT8_DELETE, IDS_HELP_IT8_DELETE},
    {IDC_IT8_CAMERA_TARGET, IDS_HELP_IT8_CAMERA_TARGET},
    {IDC_IT8_STATE, IDS_HELP_IT8_STATE},
    {IDC_IT8_TARGET, IDS_HELP_IT8_TARGET},
};

// The paper colour control and its label have separate ids but share one help string, so either
// gives the same text.
constexpr HelpRow kProofRows[] = {
    {IDC_PROOF_OK, IDS_HELP_PROOF_OK},
    {IDC_PROOF_CANCEL, IDS_HELP_PROOF_CANCEL},
    {IDC_PROOF_PROOFING, IDS_HELP_PROOF_PROOFING},
    {IDC_PROOF_MEDIA_WEDGE, IDS_HELP_PROOF_MEDIA_WEDGE},
    {IDC_PROOF_REFERENCE, IDS_HELP_PROOF_REFERENCE},
    {IDC_PROOF_PAPER_COLOUR, IDS_HELP_PROOF_PAPER_COLOUR},
    {IDC_PROOF_PAPER_COLOUR_LABEL, IDS_HELP_PROOF_PAPER_COLOUR},
    {IDC_PROOF_GUIDE, IDS_HELP_PROOF_GUIDE},
};

// A dialog is found only through this table, so a new row array needs an entry here too.
constexpr DialogHelp kDialogs[] = {
    {IDD_IT8_CALIBRATION, kIt8Rows},
    {IDD_PROOF_SETTINGS, kProofRows},
};

}  // namespace

// The span views a constexpr array of static storage, so it stays valid for the whole run and
// callers need not copy it.
std::span<const DialogHelp> ColourManagementDialogHelp() { return kDialogs; }

}  // namespace vq
