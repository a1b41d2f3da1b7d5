#pragma once
// The film palette in the running application: shown while negatives are converted through
// film profiles, gone otherwise.
#include <windows.h>

namespace vq {

// Creates the palette when the negatives of the current source are converted through film
// profiles and it does not exist; destroys it otherwise.
void ShowVexafilPalette(HWND mainWindow);
void DestroyVexafilPalette();
// The palette follows the current frame, when it exists.
void RefreshVexafilPalette();
// The palette while it exists, else null.
[[nodiscard]] HWND VexafilPalette();
// While the palette edits a film, a press in the preview picks the sample colour that the
// edit matches: true when `message` was that press or the rest of its click (it goes no
// further).
[[nodiscard]] bool PickFilmSamplePoint(const MSG& message);

}  // namespace vq
