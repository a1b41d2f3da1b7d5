#pragma once
// Presets in combo boxes: the records of one type in a settings store (one record per
// preset, named as the user named it), or names from a list; and the dialog through which
// the user deletes presets.
#include <windows.h>

#include <cstdint>

#include "core/resource_file.h"
#include "core/string_list.h"

namespace vq {

// What the combo fill shows of a store.
struct RecordComboFill {
  FourCC type = 0;
  std::int32_t size = -1;                // only records of this data size; -1 any
  std::uint16_t lowestId = 0;            // records below it (as unsigned 16-bit) are left out
  bool sorted = false;                   // by name; entries then carry their record id
  std::int32_t splitId = 0;              // records from this id on form a second group; 0 none
  const StringList* prefixes = nullptr;  // only names with one of them, shown without it
  const StringList* excluded = nullptr;  // names with one of them are left out
};

// Keeps the first `firstPosition` and the last `keptTail` entries and puts the records
// between them; the drop-down then fits the widest entry.
void FillComboWithRecords(HWND dialog, int item, int firstPosition, int keptTail,
                          ResourceFile store, const RecordComboFill& fill);
// The same with one entry per name; a name "-" becomes a separator line.
void FillComboWithNames(HWND dialog, int item, int firstPosition, int keptTail,
                        const StringList* names, bool sorted);

// Turns a record name into the text shown in the list (toList true; false hides the
// record) or a shown text back into the record name. Texts hold up to 255 characters.
using RecordNameMapper = bool (*)(const char* source, char* target, bool toList, void* parameter);

struct DeleteRecordsRequest {
  ResourceFile store;
  FourCC type = 0;
  std::uint16_t lowestId = 0;
  bool sorted = false;
  RecordNameMapper mapper = nullptr;
  void* mapperParameter = nullptr;
  const std::int32_t* protectedIds = nullptr;  // used elsewhere: never deleted
  int protectedCount = 0;
};
// Runs the "Delete Resources" dialog modally; returns at once while one is open.
void RunDeleteRecordsDialog(HWND owner, const DeleteRecordsRequest& request);

}  // namespace vq
