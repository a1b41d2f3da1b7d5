#pragma once
// Ids of the resource tests' texts and named resources; the resource compiler reads this file too.
#define IDS_TEST_FILM_KINDS 32101
#define IDS_TEST_TRAILING 32102
#define IDS_TEST_SINGLE 32103
#define IDS_TEST_LONG 32104
#define IDS_TEST_MISSING 32105

// Named resources of the test type; the short one is too small to carry a name.
#define IDR_TEST_FRAME_SET 101
#define IDR_TEST_DUST_MAP 102
#define IDR_TEST_SHORT 103
