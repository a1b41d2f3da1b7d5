#pragma once
// Resource ids of the message, notice, text, name, progress and wait dialogs and of their
// strings. Plain macros: the resource compiler reads this file too. Control ids are scoped
// by their dialog's name.

// Self-sizing message dialog.
#define IDD_MESSAGE 1604
#define IDC_MESSAGE_RIGHT 1399
#define IDC_MESSAGE_MIDDLE 2
#define IDC_MESSAGE_LEFT 3
#define IDC_MESSAGE_MAIN_TEXT 1400
#define IDC_MESSAGE_SECONDARY_TEXT 1401
#define IDC_MESSAGE_ICON 1402
#define IDB_MESSAGE_NOTE 7182
#define IDB_MESSAGE_CAUTION 7183
#define IDB_MESSAGE_STOP 7184

// Notices, with and without the box not to show them again.
#define IDD_NOTICE_CHECKBOX 1601
#define IDD_NOTICE 1589
#define IDC_NOTICE_ICON 1402
#define IDC_NOTICE_CHECKBOX 1438
#define IDC_NOTICE_TEXT 1439
#define IDC_NOTICE_TITLE 1446

// Batch-end notice.
#define IDD_BATCH_END 1600
#define IDC_BATCH_END_SOUND 1397
#define IDC_BATCH_END_OK 1398
#define IDC_BATCH_END_TEXT 1399

// One-line text editor.
#define IDD_TEXT_EDIT 1586
#define IDC_TEXT_EDIT_OK 1400
#define IDC_TEXT_EDIT_CANCEL 1401
#define IDC_TEXT_EDIT_FIELD 1402

// Name prompt.
#define IDD_NAME_PROMPT 197
#define IDC_NAME_PROMPT_TEXT 1227
#define IDC_NAME_PROMPT_FIELD 1108

// Progress window.
#define IDD_PROGRESS 199
#define IDC_PROGRESS_TEXT 1114
#define IDC_PROGRESS_BAR 1116
#define IDC_PROGRESS_PREVIEW 1117
#define IDC_PROGRESS_COUNTER 1118
#define IDC_PROGRESS_CANCEL 1119
#define IDC_PROGRESS_TEXT2 1251
#define IDC_PROGRESS_PREVIEW_FRAME 1396
#define IDC_PROGRESS_ANIMATION 1637
#define IDR_PROGRESS_ANIMATION 465

// Wait window.
#define IDD_WAIT 307
#define IDC_WAIT_TEXT 1114

// Strings.
#define IDS_BUTTON_OK 260
#define IDS_BUTTON_CANCEL 261
#define IDS_BUTTON_YES 262
#define IDS_BUTTON_NO 263
#define IDS_BUTTON_RETRY 264
#define IDS_BUTTON_NEW 265
#define IDS_BUTTON_OVERLAP 266
#define IDS_BUTTON_REPLACE 267
#define IDS_NOTE 550
#define IDS_BATCH_END 702
#define IDS_AUTOFOCUS_HINT 184
#define IDS_KEYBOARD_CHANGED_TITLE 192
#define IDS_KEYBOARD_CHANGED 193
#define IDS_ZOOM_TITLE 194
#define IDS_ZOOM 195
#define IDS_IT8_CALIBRATION 1700
#define IDS_MODE_LINE_ART 16100
#define IDS_MODE_GRAY 16101
#define IDS_MODE_RGB 16102
#define IDS_MODE_CMYK 16103
#define IDS_MODE_LAB 16104

// Shared by the preset and settings-set menus and lists.
#define IDS_DELETE_ENTRY 414
#define IDS_NAME_TAKEN_REPLACE 501

// Texts that the shell and the tool dialogs both show.
#define IDS_BUTTON_PREVIEW 57  // "Preview"
#define IDS_SCREEN_LPI 652     // screen rulings per inch
#define IDS_SCREEN_LPCM 653    // per centimetre
// The first item of a settings list that takes the current frame's own settings.
#define IDS_FRAME_SET_CURRENT 741
// The label of the frame's colour mode, also the job copy's first choice.
#define IDS_IMAGE_MODE_LABEL 81  // "Image Mode:"

// Units of lengths and resolutions and the name of a frame without one, shown by the Frame
// page and the job list (pica, point and pixel are the options' strings).
#define IDS_LENGTH_INCH 650
#define IDS_LENGTH_CM 651
#define IDS_RESOLUTION_DPI 654
#define IDS_RESOLUTION_DPCM 655
#define IDS_UNTITLED_FRAME 711
