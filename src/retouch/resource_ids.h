#pragma once
// Resource ids of retouching.

// Pixel cloning.
#define IDS_CLONE_APPLYING 43100  // "Applying pixel cloning"
