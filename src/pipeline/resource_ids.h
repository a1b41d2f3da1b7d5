#pragma once
// String ids of the frame settings sets and the pipettes. Plain macros: the resource
// compiler reads this file too. The captions come from core/resource_ids.h.

#define IDS_FRAME_SET_IMPORT 13
#define IDS_FRAME_SET_SAVE 14
#define IDS_SETTINGS_SET_SAVE 60
#define IDS_SETTINGS_SET_DEFAULT_NAME 61
#define IDS_PIPETTE_HIGHLIGHT_DARK 102
#define IDS_PIPETTE_SHADOW_BRIGHT 103
#define IDS_PIPETTE_NEUTRAL_CONFLICT 145
#define IDS_FRAME_SET_DELETE 415
#define IDS_FRAME_SET_DEFAULT_NAME 700
#define IDS_FRAME_SET_IMPORT_TITLE 706
#define IDS_FRAME_SET_IMPORT_FILTER_NAME 707
#define IDS_FRAME_SET_IMPORT_FILTER_PATTERN 708
#define IDS_SET_NAME_PROMPT 721

// Lists of the scan-control window's Frame page.
#define IDC_SETTINGS_SET_LIST 1034
#define IDC_FRAME_SET_LIST 1042

// The Assign Profile dialog.
#define IDD_ASSIGN_PROFILE 547
#define IDB_ASSIGN_PROFILE 554
#define IDS_ASSIGN_PROFILE_TITLE 2170
#define IDS_ASSIGN_NO_EMBEDDED 2171
#define IDS_ASSIGN_MISMATCH 2172
#define IDC_ASSIGN_MESSAGE 1484
#define IDC_ASSIGN_EMBEDDED_NAME 1486
#define IDC_ASSIGN_INPUT_NAME 1488
#define IDC_ASSIGN_QUESTION 1489
#define IDC_ASSIGN_NONE 1490
#define IDC_ASSIGN_EMBEDDED 1491
#define IDC_ASSIGN_OTHER 1492
#define IDC_ASSIGN_OTHER_LIST 1493
#define IDC_ASSIGN_INPUT 1494
#define IDC_ASSIGN_OK 1496
#define IDC_ASSIGN_CANCEL 1499
#define IDC_ASSIGN_GROUP 1501
#define IDC_ASSIGN_PICTURE 1502

// Messages of the prescan.
#define IDS_PRESCAN_NO_MEMORY 107
#define IDS_PROCESSING_START_FAILED 176
// The focus marker of a frame and its mask.
#define IDB_FOCUS_MARKER 188
#define IDB_FOCUS_MARKER_MASK 317

// Why a processing run could not start: shown after the start failure.
#define IDS_RUN_TONE_TABLES_FAILED 115
#define IDS_RUN_NO_MEMORY 116
#define IDS_RUN_BAD_FRAME 142
#define IDS_RUN_SOURCE_NOT_OPENED 143
#define IDS_RUN_SOURCE_GONE 144

// Markers of the fixed measuring points, of the mid-tone pipettes, and the default marker.
#define IDB_MARKER_DEFAULT 187
#define IDB_MEASURING_POINT_1 424
#define IDB_MEASURING_POINT_2 425
#define IDB_MEASURING_POINT_3 426
#define IDB_MEASURING_POINT_4 427
#define IDB_GREY_POINT_1 461
#define IDB_GREY_POINT_2 462
#define IDB_GREY_POINT_3 463
#define IDB_GREY_POINT_4 464
