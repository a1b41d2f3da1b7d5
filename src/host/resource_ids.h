#pragma once
// Resource ids of the application shell.

// Strings of the band delivery.
#define IDS_BAND_NO_MEMORY 119           // "Insufficient memory for scan."
#define IDS_OUTPUT_WIDTH_TOO_BIG 120
#define IDS_OUTPUT_HEIGHT_TOO_BIG 136
#define IDS_BAND_SOURCE_FAILED 16190     // the image could not be produced to its end
#define IDS_BAND_TEMP_FILE_FAILED 16191  // the rotation's temporary file failed
#define IDS_ROTATION_NEEDS_HOST 16192    // the host takes no bands within one call
#define IDS_PROGRESS_ROTATING 16017      // "Rotating image..."
#define IDS_PROGRESS_PROCESSING 16028    // "Processing"

// The bitmap shared by many dialogs.
#define IDB_DIALOG_BITMAP 495

// Strings of the start pass.
#define IDS_PROCESSING_START_FAILED 176  // "An error occurred at the start of the image processing."
#define IDS_PREFERENCE_FILE_IN_USE 219   // "Error ! Preference file is already used"
#define IDS_OPEN_IMAGE_SOURCE 1007       // "Open image...", the image-file source's model name

// The scan-control window (dialog 367) and its General (368) and Frame (1547) pages.
#define IDD_SCAN_WINDOW 367
#define IDD_GENERAL_PAGE 368
#define IDD_FRAME_PAGE 1547

// Units of the Frame page (pica, point and pixel are the options' strings).
#define IDS_LENGTH_INCH 650
#define IDS_LENGTH_CM 651
#define IDS_SCREEN_LPI 652
#define IDS_SCREEN_LPCM 653
#define IDS_RESOLUTION_DPI 654
#define IDS_RESOLUTION_DPCM 655
#define IDS_UNTITLED_FRAME 711

// Icons of the Frame page.
#define IDB_SCALES_LINKED 227
#define IDB_SCALES_FREE 245
#define IDB_SIZE_FIXED 246
#define IDB_SIZE_FREE 247
#define IDB_NATIVE_RESOLUTION_OFF 418
#define IDB_NATIVE_RESOLUTION_ON 419

// Frame page controls (dialog 1547).
#define IDC_FRAME_UNSCALED_FIRST 1035
#define IDC_FRAME_SCALE_FIRST 1036
#define IDC_FRAME_OUTPUT_FIRST 1037
#define IDC_FRAME_UNSCALED_SECOND 1038
#define IDC_FRAME_SCALE_SECOND 1039
#define IDC_FRAME_OUTPUT_SECOND 1040
#define IDC_FRAME_SCREEN 1041
#define IDC_FRAME_RESOLUTION 1043
#define IDC_FRAME_RESOLUTION_SLIDER 1044
#define IDC_FRAME_FILE_SIZE 1050
#define IDC_FRAME_QFACTOR 1054
#define IDC_FRAME_NAME 1234
#define IDC_FRAME_LENGTH_UNIT_FIRST 1189
#define IDC_FRAME_LENGTH_UNIT_SECOND 1190
#define IDC_FRAME_SCREEN_UNIT 1191
#define IDC_FRAME_RESOLUTION_UNIT 1192
#define IDC_FRAME_LINK 1193
#define IDC_FRAME_LOCK_FIRST 1194
#define IDC_FRAME_LOCK_SECOND 1195
#define IDC_FRAME_NATIVE_RESOLUTION 1411
#define IDC_FRAME_RESOLUTION_PRESETS 1390
#define IDC_FRAME_SCAN_TYPE 1033
#define IDC_FRAME_FILTER 1032
#define IDC_FRAME_SETTING 1034
#define IDC_FRAME_IMAGE_TYPE 1045

// Tool buttons of the scan-control window: normal, changed, unavailable and open faces.
#define IDB_TOOL_EXPERT 225
#define IDB_TOOL_EXPERT_OFF 1025
#define IDB_TOOL_ZOOM_IN 238
#define IDB_TOOL_ZOOM_OUT 1015
#define IDB_TOOL_ZOOM_OUT_FIRST 1091
#define IDB_TOOL_ZOOM_OUT_SECOND 1092
#define IDB_TOOL_GLOBAL_COLOUR 239
#define IDB_TOOL_GLOBAL_COLOUR_CHANGED 248
#define IDB_TOOL_GLOBAL_COLOUR_OFF 1026
#define IDB_TOOL_SELECTIVE 240
#define IDB_TOOL_SELECTIVE_CHANGED 251
#define IDB_TOOL_SELECTIVE_OFF 1027
#define IDB_TOOL_GRADATION 241
#define IDB_TOOL_GRADATION_CHANGED 249
#define IDB_TOOL_GRADATION_OFF 1028
#define IDB_TOOL_HISTOGRAM 242
#define IDB_TOOL_HISTOGRAM_CHANGED 250
#define IDB_TOOL_HISTOGRAM_OFF 1029
#define IDB_TOOL_AUTO 243
#define IDB_TOOL_AUTO_CHANGED 420
#define IDB_TOOL_AUTO_ALIKE 7003
#define IDB_TOOL_AUTO_ALIKE_CHANGED 7004
#define IDB_TOOL_AUTO_OFF 1030
#define IDB_TOOL_AUTO_OPEN 335
#define IDB_TOOL_HIGHLIGHT_SHADOW 244
#define IDB_TOOL_HIGHLIGHT_SHADOW_OFF 1031

// Faces of the Scan button, drawn with its text.
#define IDB_SCAN_RGB 327
#define IDB_SCAN_LAB 328
#define IDB_SCAN_COLOUR 329
#define IDB_SCAN_LINE_ART 486
#define IDB_SCAN_BATCH 487
#define IDB_SCAN_GREY 488
#define IDB_SCAN_SAVE 489

// Texts of the command buttons.
#define IDS_BUTTON_OPEN 26
#define IDS_BUTTON_QUIT 31
#define IDS_BUTTON_CANCEL 32
#define IDS_BUTTON_ZOOM 56
#define IDS_BUTTON_PREVIEW 57
#define IDS_BUTTON_PROCESS 82
#define IDS_BUTTON_RESET_ALL 401
#define IDS_BUTTON_OPTIONS 600
#define IDS_BUTTON_RESET 601
#define IDS_BUTTON_SCAN_BATCH 608
#define IDS_BUTTON_SAVE 609
#define IDS_BUTTON_SCAN 16193
