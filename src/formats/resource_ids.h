#pragma once
// Resource ids of the output formats: the option dialogs of JPEG and DCS, the save-to-file
// progress titles and its messages; the readers' refusal of camera raw files. Item ids are scoped
// by dialog.

// Dialogs.
#define IDD_DCS_OPTIONS 433
#define IDD_JPEG_OPTIONS 434

// DCS options (433).
#define IDC_DCS_SINGLE_FILE 4331
#define IDC_DCS_MULTIPLE_FILES 4332

// JPEG options (434).
#define IDC_JPEG_QUALITY_LABEL 4341
#define IDC_JPEG_QUALITY 4342
#define IDC_JPEG_QUALITY_SPIN 4343
#define IDC_JPEG_QUALITY_SLIDER 4344
#define IDC_JPEG_BASELINE 4345
#define IDC_JPEG_OPTIMISED 4346
#define IDC_JPEG_PROGRESSIVE 4347
#define IDC_JPEG_SMALL_FILE 4348
#define IDC_JPEG_BEST_QUALITY 4349

// Save-to-file progress titles.
#define IDS_SAVE_TIFF_PROGRESS 16029
#define IDS_SAVE_DCS_PROGRESS 16030
#define IDS_SAVE_EPS_PROGRESS 16031
#define IDS_SAVE_JPEG_PROGRESS 16032

// Refusals of an output format (output_format.h names them too).
#define IDS_JPEG_REFUSES_LINE_ART 1631
#define IDS_DCS_NEEDS_CMYK 1632
#define IDS_EPS_REFUSES_LINE_ART_AND_DEEP 1633
#define IDS_PDF_NEEDS_RGB 1646

// Save-to-file failures.
#define IDS_SAVE_FORMAT_UNWRITABLE 16090
#define IDS_SAVE_NO_LOCATION 16091
#define IDS_SAVE_WRITE_FAILED 16092
#define IDS_SAVE_LAYOUT_UNWRITABLE 16093
#define IDS_OUTPUT_MODEL_UNAVAILABLE 16094
#define IDS_SAVE_SOURCE_UNREADABLE 16096
#define IDS_SAVE_NO_SOURCE 16097
// Asked once before a save-to-file run writes over files that exist.
#define IDS_SAVE_REPLACE_ONE 187
#define IDS_SAVE_REPLACE_SOME 188

// Readers' failures.
#define IDS_TIFF_INFORMATION_MISSING 200
#define IDS_UNALLOWED_BITS_PER_PIXEL 205
#define IDS_NOT_ENOUGH_MEMORY 210
#define IDS_UNALLOWED_RESOLUTION_UNIT 214
#define IDS_GENERAL_DATA_ERROR 215
#define IDS_CAMERA_RAW_REFUSED 16095
#define IDS_UNSUPPORTED_CODING 16099
