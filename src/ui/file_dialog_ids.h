#pragma once
// Resource ids of the file dialogs' child templates and their strings. Item ids are scoped
// by template; the common dialog's own items are named here too, since the templates'
// hooks move them.

// Templates.
#define IDD_OPEN_PREVIEW 11
#define IDD_SAVE_OPTIONS 1612
#define IDD_SAVE_OPTIONS_COUNTER 1613
#define IDD_SAVE_NAMING 1621

// Items of the common dialog itself.
#define IDC_COMMON_TYPE_LABEL 1089
#define IDC_COMMON_NAME_LABEL 1090
#define IDC_COMMON_FOLDER_LABEL 1091
#define IDC_COMMON_TYPE_LIST 1136
#define IDC_COMMON_NAME_FIELD 1152
#define IDC_COMMON_NAME_COMBO 1148
#define IDC_FOLDER_TREE 14145

// Open dialog with preview (11).
#define IDC_PREVIEW_PICTURE 4098
#define IDC_PREVIEW_SIZE 1089

// Save dialog with options (1612, 1613).
#define IDC_SAVE_OPTIONS 1466
#define IDC_SAVE_TO_ALBUM 1448
#define IDC_SAVE_ALBUM_LIST 1449
#define IDC_SAVE_NEW_ALBUM 1468
#define IDC_SAVE_COUNTER_GROUP 1467
#define IDC_SAVE_COUNTER_RESET 1470
#define IDC_SAVE_COUNTER_START 1472

// Save dialog with file naming (1621).
#define IDC_NAMING_OPTIONS 1466
#define IDC_NAMING_TO_ALBUM 1450
#define IDC_NAMING_ALBUM_LIST 1451
#define IDC_NAMING_NEW_ALBUM 1458
#define IDC_NAMING_GROUP 1456
#define IDC_NAMING_ROW_COMBO 1446
#define IDC_NAMING_ROW_MINUS 1448
#define IDC_NAMING_ROW_PLUS 1449
#define IDC_NAMING_EXAMPLE 1460
#define IDC_NAMING_INDEX_GROUP 1461
#define IDC_NAMING_RESET 1471
#define IDC_NAMING_START_LABEL 1475
#define IDC_NAMING_START 1476
#define IDC_NAMING_PADDING 1453
#define IDC_NAMING_IMAGE_NUMBER 1455
#define IDC_NAMING_IGNORE_NAMES 1454
#define IDC_NAMING_HELP 1307

// Folder chooser.
#define IDC_BROWSE_NEW_FOLDER 1000

// Strings.
#define IDS_FILE_SAVE 75
#define IDS_FILE_INVALID_NAME 247
#define IDS_FILE_DEFAULT_WORD 488
#define IDS_FILE_NEW_FOLDER 530
#define IDS_FILE_NEW_FOLDER_PROMPT 531
#define IDS_FILE_OK 1201
#define IDS_FILE_CANCEL 1202
#define IDS_FILE_CHOOSE_FOLDER 1606
#define IDS_FILE_INDEX_1 2620
#define IDS_FILE_INDEX_5 2624
#define IDS_FILE_OUTPUT_SETTINGS 2680
#define IDS_FILE_TYPE_LABEL 2681

// The name rows that the save dialog with file naming adds: sixteen of each.
#define IDC_NAMING_PART_COMBO_FIRST 0x7F00
#define IDC_NAMING_PART_MINUS_FIRST 0x7F10
#define IDC_NAMING_PART_PLUS_FIRST 0x7F20
