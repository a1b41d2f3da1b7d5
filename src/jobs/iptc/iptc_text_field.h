#pragma once
// The IPTC fields of one image: one field per dataset of the table, each with its values,
// built from a stream and back. Datasets the table does not list are carried through as
// they came. Also the merging of two streams and their rendering as readable text.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "jobs/iptc/iptc_dataset_table.h"
#include "jobs/iptc/iptc_stream.h"

namespace vq {

// The eight Mac letters that older files carry, as their Windows codes; false for others.
[[nodiscard]] bool MacToWindowsChar(std::uint8_t mac, std::uint8_t& windows);
// Stored text (CR line ends, perhaps Mac letters) as shown: Windows letters and CR LF.
[[nodiscard]] std::string ToWindowsText(std::span<const std::uint8_t> stored);
// Shown text as stored: every CR LF becomes CR.
[[nodiscard]] std::vector<std::uint8_t> FromWindowsText(std::string_view shown);

// A typed date "d.m.y" as the stored 8 characters "yyyymmdd"; a two-digit year below 80 is
// of this century, from 80 of the last. Error IDS_IPTC_BAD_DATE when the text is no date of
// the calendar. A text longer than 254 characters gives no value and no error.
struct ParsedDate {
  MessageId error = 0;
  std::string stored;  // empty with an error or for an overlong text
};
[[nodiscard]] ParsedDate ParseDate(std::string_view typed);
// The stored form as shown, "dd.mm.yyyy"; empty unless it has 8 characters.
[[nodiscard]] std::string ShownDate(std::span<const std::uint8_t> stored);

class IptcField {
 public:
  explicit IptcField(const IptcDatasetDef& definition) : definition_(definition) {}

  [[nodiscard]] const IptcDatasetDef& Definition() const { return definition_; }
  [[nodiscard]] std::size_t ValueCount() const { return values_.size(); }
  // The n-th value (from 1); empty when there is none.
  [[nodiscard]] std::span<const std::uint8_t> Value(std::size_t n) const;
  // Appends the bytes as they are.
  void AppendValue(std::span<const std::uint8_t> bytes);
  // Appends the bytes cut to the field's maximum length.
  void AddValue(std::span<const std::uint8_t> bytes);
  // The n-th value takes the bytes; false when there is none.
  bool ReplaceValue(std::size_t n, std::span<const std::uint8_t> bytes);
  bool DeleteValue(std::size_t n);

  // An edit control's text: the first value shown, empty without one.
  [[nodiscard]] std::string EditText() const;
  // An edit control's text taken as the field's single value (none when empty); a wrong
  // date leaves the values as they were and gives its message.
  [[nodiscard]] MessageId SetEditText(std::string_view text);
  // A combo box's 1-based position: 1 without a value.
  [[nodiscard]] int ComboPosition() const;
  // Positions 1 and 2 (none, the separator) leave the field without a value.
  void SetComboPosition(int position);

 private:
  IptcDatasetDef definition_;
  std::vector<std::vector<std::uint8_t>> values_;
};

// What StreamToText renders.
struct IptcTextRequest {
  std::string labelSuffix;  // after each label
  std::string separator;    // between items
  bool withLabels = false;
  std::int32_t onlyLabelId = 0;  // 0: every dataset; else only the one with this label
};
// The text of a label string id.
using IptcLabelText = std::function<std::string(std::int32_t labelId)>;

class IptcTextField {
 public:
  // The fields of the table, with the stream's values (each cut to its field's maximum).
  void BuildFromStream(std::span<const std::uint8_t> stream);
  // The stream of the fields in table order, the record version first, with the datasets
  // the table does not list where they stood (those of earlier records before the table's).
  [[nodiscard]] IptcStream BuildStream() const;

  [[nodiscard]] std::span<IptcField> Fields() { return fields_; }
  // The field shown by the control of the section; null when there is none.
  [[nodiscard]] IptcField* FindField(IptcSection section, std::int32_t controlId);
  [[nodiscard]] bool HasField(IptcSection section, std::int32_t controlId);
  // The most bytes one value may have; for a date the shown form's 10; 0 without a field.
  [[nodiscard]] std::int32_t FieldMaxLength(IptcSection section, std::int32_t controlId);
  bool AddFieldValue(IptcSection section, std::int32_t controlId,
                     std::span<const std::uint8_t> bytes);
  bool ReplaceFieldValue(IptcSection section, std::int32_t controlId, std::size_t n,
                         std::span<const std::uint8_t> bytes);
  bool DeleteFieldValue(IptcSection section, std::int32_t controlId, std::size_t n);

 private:
  std::vector<IptcField> fields_;
  IptcStream foreignBefore_;  // datasets outside the table, of records before the table's
  IptcStream foreignAfter_;   // the other datasets outside the table
};

// "Add to all": B's datasets joined to A's. Keywords and supplemental categories are added
// as further datasets, record version, urgency and date are B's, and any other value is A's
// followed by "; " and B's, kept within the table's maximum.
[[nodiscard]] IptcStream MergeStreams(std::span<const std::uint8_t> a,
                                      std::span<const std::uint8_t> b);
// A copy of the one stream that is given, or both merged.
[[nodiscard]] IptcStream CombineStreams(std::span<const std::uint8_t> a,
                                        std::span<const std::uint8_t> b);
// The table's datasets of the stream as text, in table order; empty when it has none.
[[nodiscard]] std::string StreamToText(std::span<const std::uint8_t> stream,
                                       const IptcTextRequest& request,
                                       const IptcLabelText& labelText);

}  // namespace vq
