#pragma once
// Resources of the tone tools.

// Film profiles: the same ids in every set's resource type.
#define IDR_FILM_STANDARD 1
#define IDR_FILM_LINEAR 2

// Film-name lists: the makes, then the types of make m at IDS_FILM_MAKES + m.
#define IDS_FILM_MAKES 2270
#define IDS_FILM_TYPES_AGFA 2271
#define IDS_FILM_TYPES_KODAK 2275

// The grey conversion's preset combo.
#define IDS_GREY_PRESET_SAVE 422
#define IDS_GREY_PRESET_DELETE 423
#define IDS_GREY_PRESET_NAME_PREFIX 712
#define IDS_GREY_PRESET_PROMPT 725
