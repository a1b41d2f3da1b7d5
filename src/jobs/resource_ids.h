#pragma once
// Resource ids of the jobs. Plain macros: the resource compiler reads this file too.

// The job manager, named for its help rows.
#define IDD_JOB_MANAGER 1541
#define IDC_JOBS_START 1248
#define IDC_JOBS_STOP 1011
#define IDC_JOBS_MOVIE 1372
#define IDC_JOBS_FOLDER 1251
#define IDC_JOBS_ADD_FRAME 1007
#define IDC_JOBS_ADD_ALL 1004
#define IDC_JOBS_DELETE 1249
#define IDC_JOBS_EDIT 1252
#define IDC_JOBS_COPY_PARAMETERS 1281
#define IDC_JOBS_LIGHT_TABLE 1253
#define IDC_JOBS_MULTI_JOB 40025
#define IDC_JOBS_SELECT_ALL 1402
#define IDC_JOBS_ENTRIES 1250

// The multi-job window, named for its help rows.
#define IDD_MULTI_JOB 1558
#define IDC_MULTI_JOB_START 1467
#define IDC_MULTI_JOB_STOP 1469
#define IDC_MULTI_JOB_JOBS 1466
#define IDC_MULTI_JOB_RESET_STATUS 1468
