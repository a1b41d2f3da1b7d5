#pragma once
// Texts of shell items: string records, parsing paths and display names.
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace vq {

// The text of a shell string record (wide text converted to ANSI, the shell's copy freed;
// an offset into the item; or plain text), cut to capacity - 1 characters.
[[nodiscard]] bool StrRetToText(STRRET& record, const ITEMIDLIST* item, std::string& text,
                                std::size_t capacity = 256);
// The item's file-system path through the desktop folder, at most 255 characters.
[[nodiscard]] bool PidlToPath(const ITEMIDLIST* list, std::string& path);
// The display name within its parent (the desktop's own name for the empty list, with
// `hasParent` false).
void GetPidlDisplayName(const ITEMIDLIST* list, std::string& name, bool* hasParent = nullptr);
// The text shown for a folder: under the desktop's path, the desktop's name + the rest;
// else its path when it is an existing folder with a parent; else its display name.
void ResolveDisplayPath(const ITEMIDLIST* list, std::string& text);

}  // namespace vq
