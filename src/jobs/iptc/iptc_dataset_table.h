#pragma once
// The IPTC datasets the system edits and shows: one fixed table, in the order of the
// editor's pages and of the text that shows them.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vq {

// The editor page a dataset is edited on; Hidden ones are kept but not shown.
enum class IptcSection : std::int32_t {
  End = 0,  // the table's closing entry
  Caption = 1,
  Keywords = 2,
  Categories = 3,
  Credits = 4,
  Origin = 5,
  Copyright = 6,
  Hidden = 7,
};
inline constexpr int kIptcSectionCount = 6;

enum class IptcValueType : std::int32_t { Digit = 2, Text = 3, Date = 4, Raw = 5 };
enum class IptcControlKind : std::int32_t { Edit = 1, ListBox = 2, ComboBox = 3, None = 4 };

struct IptcDatasetDef {
  IptcSection section;
  IptcValueType type;
  std::uint8_t record;
  std::uint8_t dataset;
  std::uint8_t spare[2];
  std::int32_t maxLength;  // bytes of one value
  std::int32_t controlId;  // on the section's page; 0 when it has none
  IptcControlKind controlKind;
  std::int32_t labelId;  // string id; 0 when it has none
};
static_assert(sizeof(IptcDatasetDef) == 28);
static_assert(offsetof(IptcDatasetDef, record) == 8 && offsetof(IptcDatasetDef, maxLength) == 12 &&
              offsetof(IptcDatasetDef, controlId) == 16 &&
              offsetof(IptcDatasetDef, controlKind) == 20 &&
              offsetof(IptcDatasetDef, labelId) == 24);

// The record version dataset and its only value.
inline constexpr std::uint8_t kIptcApplicationRecord = 2;
inline constexpr std::uint8_t kIptcRecordVersionDataset = 0;
inline constexpr std::uint8_t kIptcRecordVersion[2] = {0x00, 0x02};

// The table's entries without the closing one.
[[nodiscard]] std::span<const IptcDatasetDef> IptcDatasetTable();
// The entry of a dataset, or null when the table has none.
[[nodiscard]] const IptcDatasetDef* FindDatasetDef(std::uint8_t record, std::uint8_t dataset);

}  // namespace vq
