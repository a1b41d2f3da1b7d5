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

// The marker of the darkest or brightest point of the frame and its mask.
#define IDB_EXTREME_MARKER 305
#define IDB_EXTREME_MARKER_MASK 1009
