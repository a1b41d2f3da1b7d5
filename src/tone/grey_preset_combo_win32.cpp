/*
 * Fills the combo from the preference store, finds the entry that fits the settings and carries
 * out what the user picks. Positions count from 1, with the presets first and the two action items
 * last, and the code tells entries apart by position alone. With three presets the count is 5: 1
 * to 3 are presets, 4 deletes and 5 saves. After a save or delete the list is filled again and
 * then matched, in that order, because matching reads the names back from the combo.
 */
#include "tone/grey_preset_combo.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/resource_ids.h"
#include "tone/grey_presets.h"
#include "tone/resource_ids.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/record_lists.h"

namespace vq {
namespace {

constexpr int kActionItems = 2;  // "<Delete...>", "<Save...>"

// Names are read in combo order, so index i here is position i + 1.
std::vector<std::string> ListedNames(const GreyPresetCombo& c) {
  std::vector<std::string> names;
  const int presets = ComboGetCount(c.dialog, IDC_GREY_PRESET_COMBO) - kActionItems;
  for (int position = 1; position <= presets; ++position) {
    char text[256] = {};
    ComboGetItemText(c.dialog, IDC_GREY_PRESET_COMBO, position, text);
    names.emplace_back(text);
  }
  return names;
}

void Refill(const GreyPresetCombo& c) {
  FillGreyPresetCombo(c);
  MatchGreyPreset(c);
}

bool ConfirmReplace(void* context, const std::string&) {
  const auto* c = static_cast<const GreyPresetCombo*>(context);
  // Any answer but Yes keeps the stored preset.
  return ShowAlert(c->module, IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true, c->dialog) ==
         IDYES;
}

void ApplyPreset(const GreyPresetCombo& c, const std::string& name) {
  GreyLightnessDefaults preset{};
  // A preset that cannot be read leaves the settings as they are, and the callback does not run.
  if (c.settings == nullptr || !ReadGreyPreset(c.preferences, name, &preset)) return;
  ApplyGreyPresetValues(*c.settings, preset);
  if (c.applied) c.applied();
}

}  // namespace

void FillGreyPresetCombo(const GreyPresetCombo& c) {
  ComboReset(c.dialog, IDC_GREY_PRESET_COMBO);
  for (const std::string& name : ListGreyPresetNames(c.preferences)) {
    (void)ComboAddString(c.dialog, IDC_GREY_PRESET_COMBO, name.c_str());
  }
  // The order of the ids matters: HandleGreyPresetCombo takes the last item as save and the one
  // before it as delete.
  for (int id : {IDS_GREY_PRESET_DELETE, IDS_GREY_PRESET_SAVE}) {
    (void)ComboInsertStringId(c.dialog, IDC_GREY_PRESET_COMBO, -1, id);
  }
  FitComboDropWidth(c.dialog, IDC_GREY_PRESET_COMBO);
}

void MatchGreyPreset(const GreyPresetCombo& c) {
  const int count = ComboGetCount(c.dialog, IDC_GREY_PRESET_COMBO);
  // The last position is "<Save...>", which stays chosen when there are no settings or no preset
  // matches.
  int selection = count;
  if (c.settings != nullptr) {
    const int match = FindMatchingGreyPreset(c.preferences, *c.settings, ListedNames(c));
    if (match >= 0) selection = match + 1;
  }
  if (ComboGetSelection(c.dialog, IDC_GREY_PRESET_COMBO) != selection) {
    ComboSetSelection(c.dialog, IDC_GREY_PRESET_COMBO, selection);
  }
}

void HandleGreyPresetCombo(const GreyPresetCombo& c) {
  const int count = ComboGetCount(c.dialog, IDC_GREY_PRESET_COMBO);
  const int position = ComboGetSelection(c.dialog, IDC_GREY_PRESET_COMBO);
  // Without a selection there is nothing to act on.
  if (position < 1) return;
  if (position == count) {
    (void)SaveGreyPreset(c);
  } else if (position == count - 1) {
    DeleteRecordsRequest request;
    request.store = c.preferences;
    request.type = kGreyLightnessRecordType;
    request.lowestId = kGreyPresetIdFloor;
    RunDeleteRecordsDialog(c.dialog, request);
    // Runs whatever the dialog did, which also moves the selection off "<Delete...>".
    Refill(c);
  } else {
    char name[256] = {};
    ComboGetItemText(c.dialog, IDC_GREY_PRESET_COMBO, position, name);
    ApplyPreset(c, name);
  }
}

bool SaveGreyPreset(const GreyPresetCombo& c) {
  if (c.settings == nullptr) return false;
  // This id only serves the proposed name, such as "_129" for an empty prefix string and id 129;
  // SaveGreyPresetRecord fetches its own.
  const std::int32_t id = NextGreyPresetId(c.preferences);
  const std::string loaded = LoadModuleString(IDS_GREY_PRESET_NAME_PREFIX);
  const std::string prefix = loaded.empty() ? std::string(1, '_') : loaded;
  char name[256] = {};
  const std::string proposed = DefaultGreyPresetName(prefix, id);
  std::strncpy(name, proposed.c_str(), kRecordNameCapacity);
  bool saved = false;
  if (PromptForName(name, c.dialog, IDS_GREY_PRESET_PROMPT)) {
    // The confirmation takes a non-const void pointer, so it gets a copy of the const combo, which
    // outlives the call.
    GreyPresetCombo asking = c;
    saved = SaveGreyPresetRecord(c.preferences, *c.settings, name, ConfirmReplace, &asking) ==
            GreyPresetSaveResult::Saved;
  }
  // Also needed after a cancelled prompt, to put the selection back on the matching preset.
  Refill(c);
  return saved;
}

}  // namespace vq
