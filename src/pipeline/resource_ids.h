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

// Messages of the prescan.
#define IDS_PRESCAN_NO_MEMORY 107
#define IDS_PROCESSING_START_FAILED 176
// The focus marker of a frame and its mask.
#define IDB_FOCUS_MARKER 188
#define IDB_FOCUS_MARKER_MASK 317
