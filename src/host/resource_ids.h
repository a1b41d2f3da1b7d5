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

// About box and splash.
#define IDD_ABOUT 1582
#define IDC_ABOUT_PICTURE 1228
#define IDC_ABOUT_VERSION 1356
#define IDC_ABOUT_WEB_UPDATE 1354
#define IDC_ABOUT_PRODUCT_INFO 1357
#define IDB_ABOUT_PICTURE 102
#define IDS_SPLASH_INITIALIZING 16202   // "Initializing..."

// Welcome and product-information dialog.
#define IDD_WELCOME 1605
#define IDC_WELCOME_BACKGROUND 1434
#define IDC_WELCOME_CLOSE 1441
#define IDC_WELCOME_VERSION 1440
#define IDC_WELCOME_REMINDER 1442
#define IDC_WELCOME_UPDATES 1443
#define IDC_WELCOME_HIDDEN_ITEM 1444
#define IDC_WELCOME_FUNCTIONS 1445
#define IDB_WELCOME_BACKGROUND 7189
#define IDB_WELCOME_UPDATES 7190
#define IDB_WELCOME_HIDDEN_ITEM 7191
#define IDB_WELCOME_FUNCTIONS 7192
#define IDR_WELCOME_SOUND 230
#define IDS_WELCOME_UPDATES 2901
#define IDS_WELCOME_FUNCTIONS 2903
#define IDS_WELCOME_HEADING 2904
#define IDS_WELCOME_REMINDER 2905

// Web services.
#define IDS_WEB_ERROR 163
#define IDS_WEB_UNKNOWN_ERROR 165
#define IDS_WEB_INVALID_SCANNER 167
#define IDS_WEB_GENERIC_ERROR 169
#define IDS_WEB_NO_LIBRARY 170
#define IDS_WEB_WRONG_LIBRARY 171

// Service dialog.
#define IDD_SERVICE 1614
#define IDC_SERVICE_CONTINUE 1447
#define IDC_SERVICE_DELETE 1448
#define IDC_SERVICE_COPY 1450
#define IDM_SERVICE_CLOSE 40007  // the close command of the accelerators

// Help system.
#define IDS_HELP_FILE_NOT_FOUND 274
#define IDS_HELP_MOVIE_MISSING 271
#define IDS_HELP_GUIDE_MISSING 277
#define IDS_HELP_GUIDE_INSTALLER 272
#define IDS_HELP_MOVIE_INSTALLER 273
#define IDS_HELP_GUIDE_DOWNLOADS 275
#define IDS_HELP_MOVIE_DOWNLOADS 276
#define IDS_HELP_NO_PDF_READER 521
#define IDS_HELP_INSTALL_READER 522
#define IDS_HELP_NO_MOVIE_PLAYER 570
#define IDS_HELP_SERVICE_ADDRESS 16204  // the maker's address before "/guide/" and "/movie/"
#define IDS_HELP_QUICK_START 535
#define IDS_HELP_UPGRADE_ADDENDUM 348
#define IDS_HELP_SHARPEN_MOVIE 598
#define IDS_HELP_DESCREEN_MOVIE 671
#define IDS_HELP_PRINT_MOVIE 594
#define IDS_HELP_PRINT_GUIDE 596
