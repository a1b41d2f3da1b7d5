#pragma once
// String ids of the colour-management folder.

#define IDS_NO_CMYK 822
#define IDS_DEFAULT_SEPARATION 823
#define IDS_SAVE_CALIBRATION_TITLE 1713
#define IDS_ALL_PROFILES_FILTER 1732
