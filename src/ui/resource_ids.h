#pragma once
// Resource ids of the windowing toolkit's dialogs, their items (named after their dialog),
// strings and bitmaps. Plain macros: the resource compiler reads this file too.

// Message with two links.
#define IDD_LINK_MESSAGE 481
#define IDC_LINK_MESSAGE_OK 1
#define IDC_LINK_MESSAGE_FIRST_CAPTION 1309
#define IDC_LINK_MESSAGE_TEXT 1310
#define IDC_LINK_MESSAGE_FIRST_LINK 1311
#define IDC_LINK_MESSAGE_SECOND_CAPTION 1314
#define IDC_LINK_MESSAGE_SECOND_LINK 1315

// Deleting stored presets.
#define IDD_DELETE_RECORDS 1559
#define IDC_DELETE_RECORDS_DELETE 1469
#define IDC_DELETE_RECORDS_CLOSE 1470
#define IDC_DELETE_RECORDS_LIST 1471

// Small information pop-up beside a control.
#define IDD_INFO_POPUP 369
#define IDC_INFO_POPUP_TEXT 1295

// Strings.
#define IDS_RECORD_PROTECTED 162
#define IDS_HELP_PROFILE_LINE 26091
#define IDS_HELP_PROFILE_FILE 26092
#define IDS_HELP_GUIDED_FRAME 37012

// The movie picture shared by many dialogs' help links (its bitmap is the main window's).
#define IDB_DIALOG_BITMAP 495

// Button pictures of the tone tools: pipette, all channels and the three channels, in
// the red-green-blue style and in the cyan-magenta-yellow style.
#define IDB_PIPETTE_RGB 202
#define IDB_PIPETTE_CMY 203
#define IDB_CHANNEL_RED 204
#define IDB_CHANNEL_ALL 206
#define IDB_CHANNEL_GREEN 208
#define IDB_CHANNEL_BLUE 210
#define IDB_CHANNEL_CYAN 212
#define IDB_CHANNEL_MAGENTA 214
#define IDB_CHANNEL_YELLOW 216
// Fixed measuring point pictures: highlight, and the alternative set, per pipette kind.
#define IDB_POINT_NEUTRAL 7037
#define IDB_POINT_LIGHT_RGB 7038
#define IDB_POINT_DARK_RGB 7039
#define IDB_POINT_LIGHT_CMY 7041
#define IDB_POINT_DARK_CMY 7042
#define IDB_POINT_ALT_NEUTRAL 7204
#define IDB_POINT_ALT_LIGHT_CMY 7205
#define IDB_POINT_ALT_LIGHT_RGB 7206
#define IDB_POINT_ALT_DARK_CMY 7207
#define IDB_POINT_ALT_DARK_RGB 7208
// Marks before entries of the list combo boxes.
#define IDB_LIST_MARK_STORED 7045
#define IDB_LIST_MARK_BUILT_IN 7047
#define IDB_LIST_MARK_LINKED 7072

#define IDB_COLOUR_WHEEL 347

// The text of a Reset button while it resets every channel or field.
#define IDS_BUTTON_RESET_ALL 401
