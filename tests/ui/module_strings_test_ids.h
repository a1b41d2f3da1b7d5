#pragma once
// Ids of the string-list tests' texts; the resource compiler reads this file too.
#define IDS_TEST_FILM_KINDS 32101
#define IDS_TEST_TRAILING 32102
#define IDS_TEST_SINGLE 32103
#define IDS_TEST_LONG 32104
#define IDS_TEST_MISSING 32105
