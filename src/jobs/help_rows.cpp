// The help rows of the dialogs of the jobs: control and help text.
#include "jobs/help_rows.h"

#include <windows.h>

#include "jobs/resource_ids.h"
#include "ui/help_string_ids.h"

namespace vq {

namespace {

constexpr HelpRow kJobsRows[] = {
    {IDC_JOBS_START, IDS_HELP_JOBS_START},
    {IDC_JOBS_STOP, IDS_HELP_JOBS_STOP},
    {IDC_JOBS_MOVIE, IDS_HELP_MOVIE},
    {IDC_JOBS_FOLDER, IDS_HELP_JOBS_FOLDER},
    {IDC_JOBS_ADD_FRAME, IDS_HELP_JOBS_ADD_FRAME},
    {IDC_JOBS_ADD_ALL, IDS_HELP_JOBS_ADD_ALL},
    {IDC_JOBS_DELETE, IDS_HELP_JOBS_DELETE},
    {IDC_JOBS_EDIT, IDS_HELP_JOBS_EDIT},
    {IDC_JOBS_COPY_PARAMETERS, IDS_HELP_JOBS_COPY_PARAMETERS},
    {IDC_JOBS_LIGHT_TABLE, IDS_HELP_JOBS_LIGHT_TABLE},
    {IDC_JOBS_MULTI_JOB, IDS_HELP_JOBS_MULTI_JOB},
    {IDC_JOBS_SELECT_ALL, IDS_HELP_JOBS_SELECT_ALL},
    {IDC_JOBS_ENTRIES, IDS_HELP_JOBS_ENTRIES},
};

// IDCANCEL is the system's standard id, shared by many dialogs, so its row means the multi-job
// text only under IDD_MULTI_JOB.
constexpr HelpRow kMultiJobRows[] = {
    {IDC_MULTI_JOB_START, IDS_HELP_MULTI_JOB_START},
    {IDC_MULTI_JOB_STOP, IDS_HELP_MULTI_JOB_STOP},
    {IDCANCEL, IDS_HELP_MULTI_JOB_CANCEL},
    {IDC_MULTI_JOB_JOBS, IDS_HELP_MULTI_JOB_JOBS},
    {IDC_MULTI_JOB_RESET_STATUS, IDS_HELP_MULTI_JOB_RESET_STATUS},
};

// Ties each row table to its dialog; JobDialogHelp gives out these entries alone, so a new table
// has to be added here to be reached.
constexpr DialogHelp kDialogs[] = {
    {IDD_JOB_MANAGER, kJobsRows},
    {IDD_MULTI_JOB, kMultiJobRows},
};

}  // namespace

// The span views a constant with static lifetime, so it stays valid while the program runs, and
// its length follows the array.
std::span<const DialogHelp> JobDialogHelp() { return kDialogs; }

}  // namespace vq
