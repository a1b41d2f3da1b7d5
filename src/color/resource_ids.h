#pragma once
// String ids of the colour-management folder.

#define IDS_NO_CMYK 822
#define IDS_DEFAULT_SEPARATION 823
#define IDS_SAVE_CALIBRATION_TITLE 1713
#define IDS_ALL_PROFILES_FILTER 1732

// The IT8 calibration dialog, named for its help rows.
#define IDD_IT8_CALIBRATION 336
#define IDC_IT8_MEASURE 1248
#define IDC_IT8_DELETE 1249
#define IDC_IT8_CAMERA_TARGET 1247
#define IDC_IT8_STATE 1246
#define IDC_IT8_TARGET 1240

// The proof settings dialog, named for its help rows.
#define IDD_PROOF_SETTINGS 544
#define IDC_PROOF_OK 1457
#define IDC_PROOF_CANCEL 1458
#define IDC_PROOF_PROOFING 1460
#define IDC_PROOF_MEDIA_WEDGE 1462
#define IDC_PROOF_REFERENCE 1463
#define IDC_PROOF_PAPER_COLOUR 1464
#define IDC_PROOF_PAPER_COLOUR_LABEL 1465
#define IDC_PROOF_GUIDE 1466
