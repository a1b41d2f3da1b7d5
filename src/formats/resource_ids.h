#pragma once
// Resource ids of the image readers: the texts of their failures.

// Strings
#define IDS_CAMERA_RAW_REFUSED 16090
