#pragma once
// The help system: opens the product's guides and instruction movies named by help keys,
// through the index documents "Docs.xml" and "Movies.xml", offers a menu where there is a
// choice, and says where to get a file that is not installed.
#include <windows.h>

#include <span>
#include <string>

#include "host/help_index.h"

namespace vq {

// The process's one help system, made (and its indexes read) on first use; never null here.
class HelpSystem;
[[nodiscard]] HelpSystem* GetHelpSystem();
// Reads the indexes again; their entries replace those of the same key.
void ReloadHelpSystem();

// The guide (movie) folder, a backslash and the entry's file; empty for an unknown key.
[[nodiscard]] std::string HelpPdfPath(std::string_view key);
[[nodiscard]] std::string HelpMoviePath(std::string_view key);

// The help command of a dialog: a menu of what the index holds, at `point`.
void ShowHelpMenu(std::span<const HelpLink> links, POINT point, HWND owner);
// The same at the cursor, owned by the active window (`fallbackOwner` when there is none).
void ShowHelpMenuAtCursor(std::span<const HelpLink> links, HWND fallbackOwner = nullptr);
void OpenGuide(std::string_view key);
void OpenMovie(std::string_view key);
// Opens the movie file; when it is missing and `useCd`, as a missing movie of that name.
void OpenMovieFile(const std::string& path, bool useCd);
void ShowMissingHelpDialog(const HelpLink& link);
// The documentation installer on an inserted product CD.
[[nodiscard]] bool FindDocumentationOnCd(std::string& path);
void ShowHelpChoices(std::span<const HelpChoice> choices, POINT point, HWND owner);

}  // namespace vq
