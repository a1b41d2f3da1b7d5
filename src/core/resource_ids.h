#pragma once
// Resource ids of the foundation library: the captions and texts of its alerts, the
// product's name, the texts of the log header and the icons of the special folders.

// Strings
#define IDS_ERROR_CAPTION 100
#define IDS_PRODUCT_NAME 300
#define IDS_WARNING_CAPTION 500
#define IDS_PREFS_FOLDER_TIP 525
#define IDS_PREVIEWS_FOLDER_TIP 526
#define IDS_LOG_OPEN_FAILED 5000
#define IDS_NO_DEVICE 5001
#define IDS_SUPPORT_CONTACT_1 5002
#define IDS_SUPPORT_CONTACT_2 5003
#define IDS_SUPPORT_CONTACT_3 5004
#define IDS_LOG_READ_FIRST_1 5005
#define IDS_LOG_READ_FIRST_2 5006
#define IDS_LOG_READ_FIRST_3 5007
#define IDS_DELETE_FILES_QUESTION 7039
#define IDS_SUPPORT_CONTACT_4 43304

// Icons of the special folders
#define IDI_PREFS_FOLDER 4
#define IDI_PREVIEWS_FOLDER 5
