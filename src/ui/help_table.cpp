#include "ui/help_table.h"

#include <algorithm>
#include <vector>

namespace vq {

namespace {

// How the output is colour-managed when it goes to a printer or a CMYK table.

// The application's help table, installed once at start like the other services tables.
std::vector<DialogHelp> g_dialogs;
std::vector<std::int32_t> g_dialogIds;

const DialogHelp* HelpOf(std::int32_t dialogId) {
  const auto found = std::find_if(g_dialogs.begin(), g_dialogs.end(),
                                  [&](const DialogHelp& d) { return d.dialogId == dialogId; });
  return found == g_dialogs.end() ? nullptr : &*found;
}

}  // namespace

void InstallHelpTable(std::span<const DialogHelp> dialogs) {
  g_dialogs.assign(dialogs.begin(), dialogs.end());
  g_dialogIds.clear();
  for (const DialogHelp& d : g_dialogs) g_dialogIds.push_back(d.dialogId);
}

std::span<const HelpRow> HelpRowsOf(std::int32_t dialogId) {
  const DialogHelp* help = HelpOf(dialogId);
  return help != nullptr ? help->rows : std::span<const HelpRow>{};
}

std::span<const std::int32_t> DialogsWithHelp() { return g_dialogIds; }

std::int32_t SubstituteHelpItem(std::int32_t dialogId, std::int32_t item, const HelpContext& c) {
  const DialogHelp* help = HelpOf(dialogId);
  return help != nullptr && help->substitute != nullptr ? help->substitute(item, c) : item;
}

bool WantsProfileLine(std::int32_t dialogId, const HelpContext& c) {
  const DialogHelp* help = HelpOf(dialogId);
  return help != nullptr && help->showsProfileLine &&
         (c.outputModel == OutputColourMode::ColourMatching ||
          c.outputModel == OutputColourMode::TableCmyk);
}

const HelpRow* FindHelpRow(std::int32_t dialogId, std::int32_t item) {
  const std::span<const HelpRow> rows = HelpRowsOf(dialogId);
  const auto found =
      std::find_if(rows.begin(), rows.end(), [&](const HelpRow& r) { return r.item == item; });
  return found == rows.end() ? nullptr : &*found;
}

}  // namespace vq
