#pragma once
// The save dialog whose lower part edits the output naming pattern: rows of words and index
// placeholders, the index options, an example of the resulting name and the album choice.
#include <windows.h>

#include "ui/file_name_pattern.h"

namespace vq {

inline constexpr int kMaxNamingRows = 8;

// The record's name buffer is the dialog's file buffer; on OK it holds folder, pattern and
// extension (or the album's path) and the record carries the chosen options. False on Cancel.
bool RunSaveDialogWithNaming(HWND owner, const char* filters, const char* initialFolder,
                             FileNamingRecord* record);

// Operations on a running naming dialog (the hook window of its panel).
[[nodiscard]] int CountNamingRows(HWND hook);
// The pattern that the rows describe, written into the record's name buffer.
void BuildNamePattern(HWND hook, FileNamingRecord* record, bool useDefault);
// Creates the rows from the pattern in the path's base name.
void FillNamingRows(HWND hook, const char* path);
void ShowNamingExample(HWND hook, const FileNamingRecord& record, const char* extension);

}  // namespace vq
