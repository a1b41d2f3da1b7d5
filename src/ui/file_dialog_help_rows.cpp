// The help rows of the save dialog with file naming: control and help text.
#include "ui/file_dialog_help_rows.h"

#include <windows.h>

#include <array>
#include <cstddef>

#include "ui/file_dialog_ids.h"
#include "ui/help_string_ids.h"

namespace vq {

namespace {

constexpr HelpRow kNamingFixedRows[] = {
    {IDC_NAMING_OPTIONS, IDS_HELP_NAMING_OPTIONS},
    {IDC_NAMING_TO_ALBUM, IDS_HELP_NAMING_TO_ALBUM},
    {IDC_NAMING_ALBUM_LIST, IDS_HELP_NAMING_ALBUM_LIST},
    {IDC_NAMING_NEW_ALBUM, IDS_HELP_NAMING_NEW_ALBUM},
    {IDC_NAMING_EXAMPLE, IDS_HELP_NAMING_EXAMPLE},
    {IDC_NAMING_RESET, IDS_HELP_NAMING_RESET},
    {IDC_NAMING_START, IDS_HELP_NAMING_START},
    {IDC_NAMING_PADDING, IDS_HELP_NAMING_PADDING},
    {IDC_NAMING_IMAGE_NUMBER, IDS_HELP_NAMING_IMAGE_NUMBER},
    {IDC_NAMING_IGNORE_NAMES, IDS_HELP_NAMING_IGNORE_NAMES},
    {IDC_NAMING_HELP, IDS_HELP_NAMING_HELP},
};

// Each of the name's parts is a row the dialog adds: the part's combo and its remove and
// add buttons, each group numbered on from its first id.
constexpr int kNameParts = 16;

constexpr auto kNamingRows = [] {
  std::array<HelpRow, std::size(kNamingFixedRows) + 3 * kNameParts> rows{};
  std::size_t n = 0;
  for (const HelpRow& row : kNamingFixedRows) rows[n++] = row;
  for (int part = 0; part < kNameParts; ++part) {
    rows[n++] = {IDC_NAMING_PART_COMBO_FIRST + part, IDS_HELP_NAMING_PART};
    rows[n++] = {IDC_NAMING_PART_MINUS_FIRST + part, IDS_HELP_NAMING_PART_REMOVE};
    rows[n++] = {IDC_NAMING_PART_PLUS_FIRST + part, IDS_HELP_NAMING_PART_ADD};
  }
  return rows;
}();

constexpr DialogHelp kDialogs[] = {
    {IDD_SAVE_NAMING, kNamingRows},
};

}  // namespace

std::span<const DialogHelp> FileDialogHelp() { return kDialogs; }

}  // namespace vq
