#include "jobs/iptc/iptc_text_field.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "jobs/resource_ids.h"

namespace vq {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::size_t kLongestTypedDate = 254;
constexpr std::size_t kShownDateLength = 10;
constexpr std::size_t kStoredDateLength = 8;
constexpr int kYearPivot = 80;  // two-digit years below it are of this century
// Combo positions: 1 none, 2 the separator, then the values.
constexpr int kComboNone = 1;
constexpr int kComboFirstValue = 3;
constexpr int kDigitComboOffset = 46;  // position 3 is '1'
constexpr int kRawComboOffset = -2;

struct MacLetter {
  std::uint8_t mac;
  std::uint8_t windows;
};
constexpr MacLetter kMacLetters[] = {{0x8A, 0xE4}, {0x9A, 0xF6}, {0x9F, 0xFC}, {0x8E, 0xE9},
                                     {0x8F, 0xE8}, {0x90, 0xEA}, {0x92, 0xED}, {0x96, 0xF1}};

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool AllDigits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

ParsedDate WrongDate() { return {IDS_IPTC_BAD_DATE, {}}; }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

std::string Padded(int value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return text;
}

bool IsListedKey(std::uint32_t key, std::initializer_list<std::uint32_t> keys) {
  return std::ranges::find(keys, key) != keys.end();
}

// Keys of the merge: record x 1000 + dataset.
constexpr std::uint32_t kSupplementalKey = 2020;
constexpr std::uint32_t kKeywordsKey = 2025;
constexpr std::uint32_t kRecordVersionKey = 2000;
constexpr std::uint32_t kUrgencyKey = 2010;
constexpr std::uint32_t kDateKey = 2055;
constexpr std::string_view kMergeSeparator = "; ";

struct MergeItem {
  std::uint8_t record;
  std::uint8_t dataset;
  std::vector<std::uint8_t> value;
  [[nodiscard]] std::uint32_t Key() const { return record * 1000u + dataset; }
};

std::vector<MergeItem> MergeItems(std::span<const std::uint8_t> stream) {
  std::vector<MergeItem> items;
  for (const IptcDataset& d : ListIptcDatasets(stream)) {
    const auto value = stream.subspan(d.valueStart, d.valueLength);
    items.push_back({d.record, d.dataset, {value.begin(), value.end()}});
  }
  return items;
}

// The separator and the value, only as far as the table's maximum leaves room for both and
// for at least one byte of the value.
void AppendToDatasetValue(MergeItem& into, std::span<const std::uint8_t> value) {
  const IptcDatasetDef* def = FindDatasetDef(into.record, into.dataset);
  std::size_t room = def == nullptr ? SIZE_MAX : static_cast<std::size_t>(def->maxLength);
  room = room > into.value.size() ? room - into.value.size() : 0;
  if (value.empty() || room <= kMergeSeparator.size()) return;
  const std::size_t taken = std::min(value.size(), room - kMergeSeparator.size());
  const auto separator = Bytes(kMergeSeparator);
  into.value.insert(into.value.end(), separator.begin(), separator.end());
  into.value.insert(into.value.end(), value.begin(), value.begin() + taken);
}

}  // namespace

bool MacToWindowsChar(std::uint8_t mac, std::uint8_t& windows) {
  for (const MacLetter& letter : kMacLetters) {
    if (letter.mac == mac) {
      windows = letter.windows;
      return true;
    }
  }
  return false;
}

std::string ToWindowsText(std::span<const std::uint8_t> stored) {
  std::string shown;
  shown.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    std::uint8_t c = stored[i];
    (void)MacToWindowsChar(c, c);
    shown.push_back(static_cast<char>(c));
    if (c == kCr && (i + 1 == stored.size() || stored[i + 1] != kLf)) shown.push_back(kLf);
  }
  return shown;
}

std::vector<std::uint8_t> FromWindowsText(std::string_view shown) {
  std::vector<std::uint8_t> stored;
  stored.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    stored.push_back(static_cast<std::uint8_t>(shown[i]));
    if (shown[i] == kCr && i + 1 < shown.size() && shown[i + 1] == kLf) ++i;
  }
  return stored;
}

ParsedDate ParseDate(std::string_view typed) {
  if (typed.size() > kLongestTypedDate) return {};
  const std::size_t firstDot = typed.find('.');
  if (firstDot == std::string_view::npos) return WrongDate();
  const std::size_t secondDot = typed.find('.', firstDot + 1);
  if (secondDot == std::string_view::npos) return WrongDate();
  const std::string_view day = typed.substr(0, firstDot);
  const std::string_view month = typed.substr(firstDot + 1, secondDot - firstDot - 1);
  const std::string_view year = typed.substr(secondDot + 1);
  if (day.empty() || month.empty() || year.empty() || day.size() > 2 || month.size() > 2 ||
      year.size() > 4 || !AllDigits(day) || !AllDigits(month) || !AllDigits(year)) {
    return WrongDate();
  }
  int fullYear = Number(year);
  if (fullYear < 100) fullYear += fullYear < kYearPivot ? 2000 : 1900;
  const int monthNumber = Number(month);
  const int dayNumber = Number(day);
  if (monthNumber < 1 || monthNumber > 12 || dayNumber < 1 ||
      dayNumber > DaysInMonth(fullYear, monthNumber)) {
    return WrongDate();
  }
  return {0, Padded(fullYear, 4) + Padded(monthNumber, 2) + Padded(dayNumber, 2)};
}

std::string ShownDate(std::span<const std::uint8_t> stored) {
  if (stored.size() != kStoredDateLength) return {};
  constexpr std::array<std::size_t, kShownDateLength> kOrder = {6, 7, 99, 4, 5, 99, 0, 1, 2, 3};
  std::string shown;
  for (std::size_t at : kOrder) shown.push_back(at == 99 ? '.' : static_cast<char>(stored[at]));
  return shown;
}

std::span<const std::uint8_t> IptcField::Value(std::size_t n) const {
  if (n < 1 || n > values_.size()) return {};
  return values_[n - 1];
}

void IptcField::AppendValue(std::span<const std::uint8_t> bytes) {
  values_.emplace_back(bytes.begin(), bytes.end());
}

void IptcField::AddValue(std::span<const std::uint8_t> bytes) {
  AppendValue(bytes.first(
      std::min(bytes.size(), static_cast<std::size_t>(std::max(definition_.maxLength, 0)))));
}

bool IptcField::ReplaceValue(std::size_t n, std::span<const std::uint8_t> bytes) {
  if (n < 1 || n > values_.size()) return false;
  values_[n - 1].assign(bytes.begin(), bytes.end());
  return true;
}

bool IptcField::DeleteValue(std::size_t n) {
  if (n < 1 || n > values_.size()) return false;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(n - 1));
  return true;
}

std::string IptcField::EditText() const {
  if (values_.empty()) return {};
  return definition_.type == IptcValueType::Date ? ShownDate(values_.front())
                                                 : ToWindowsText(values_.front());
}

MessageId IptcField::SetEditText(std::string_view text) {
  if (text.empty()) {
    values_.clear();
    return 0;
  }
  if (definition_.type == IptcValueType::Date) {
    ParsedDate date = ParseDate(text);
    if (date.error != 0) return date.error;
    values_.clear();
    if (!date.stored.empty()) AppendValue(Bytes(date.stored));
    return 0;
  }
  values_.clear();
  AddValue(FromWindowsText(text));
  return 0;
}

int IptcField::ComboPosition() const {
  if (values_.empty() || values_.front().empty()) return kComboNone;
  const int first = values_.front().front();
  return definition_.type == IptcValueType::Digit ? first - kDigitComboOffset
                                                  : first - kRawComboOffset;
}

void IptcField::SetComboPosition(int position) {
  values_.clear();
  if (position < kComboFirstValue) return;
  const int offset = definition_.type == IptcValueType::Digit ? kDigitComboOffset : kRawComboOffset;
  values_.push_back({static_cast<std::uint8_t>(position + offset)});
}

void IptcTextField::BuildFromStream(std::span<const std::uint8_t> stream) {
  fields_.clear();
  foreignBefore_.clear();
  foreignAfter_.clear();
  const std::vector<IptcDataset> datasets = ListIptcDatasets(stream);
  for (const IptcDatasetDef& def : IptcDatasetTable()) {
    IptcField& field = fields_.emplace_back(def);
    if (def.record == kIptcApplicationRecord && def.dataset == kIptcRecordVersionDataset) {
      field.AppendValue(kIptcRecordVersion);
      continue;
    }
    for (const IptcDataset& d : datasets) {
      if (d.record == def.record && d.dataset == def.dataset) {
        field.AddValue(stream.subspan(d.valueStart, d.valueLength));
      }
    }
  }
  for (const IptcDataset& d : datasets) {
    if (FindDatasetDef(d.record, d.dataset) != nullptr) continue;
    IptcStream& foreign = d.record < kIptcApplicationRecord ? foreignBefore_ : foreignAfter_;
    const auto whole = stream.subspan(d.start, d.size);
    foreign.insert(foreign.end(), whole.begin(), whole.end());
  }
}

IptcStream IptcTextField::BuildStream() const {
  IptcStream stream = foreignBefore_;
  for (const IptcField& field : fields_) {
    for (std::size_t n = 1; n <= field.ValueCount(); ++n) {
      AppendIptcDataset(stream, field.Definition().record, field.Definition().dataset,
                        field.Value(n));
    }
  }
  stream.insert(stream.end(), foreignAfter_.begin(), foreignAfter_.end());
  return stream;
}

IptcField* IptcTextField::FindField(IptcSection section, std::int32_t controlId) {
  for (IptcField& field : fields_) {
    if (field.Definition().section == section && field.Definition().controlId == controlId) {
      return &field;
    }
  }
  return nullptr;
}

bool IptcTextField::HasField(IptcSection section, std::int32_t controlId) {
  return FindField(section, controlId) != nullptr;
}

std::int32_t IptcTextField::FieldMaxLength(IptcSection section, std::int32_t controlId) {
  const IptcField* field = FindField(section, controlId);
  if (field == nullptr) return 0;
  return field->Definition().type == IptcValueType::Date
             ? static_cast<std::int32_t>(kShownDateLength)
             : field->Definition().maxLength;
}

bool IptcTextField::AddFieldValue(IptcSection section, std::int32_t controlId,
                                  std::span<const std::uint8_t> bytes) {
  IptcField* field = FindField(section, controlId);
  if (field == nullptr) return false;
  field->AddValue(bytes);
  return true;
}

bool IptcTextField::ReplaceFieldValue(IptcSection section, std::int32_t controlId, std::size_t n,
                                      std::span<const std::uint8_t> bytes) {
  IptcField* field = FindField(section, controlId);
  return field != nullptr && field->ReplaceValue(n, bytes);
}

bool IptcTextField::DeleteFieldValue(IptcSection section, std::int32_t controlId, std::size_t n) {
  IptcField* field = FindField(section, controlId);
  return field != nullptr && field->DeleteValue(n);
}

IptcStream MergeStreams(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  std::vector<MergeItem> items = MergeItems(a);
  std::vector<MergeItem> second = MergeItems(b);
  std::ranges::move(second, std::back_inserter(items));
  std::ranges::stable_sort(items, {}, &MergeItem::Key);
  IptcStream merged;
  std::size_t i = 0;
  while (i < items.size()) {
    MergeItem accumulator = std::move(items[i++]);
    const std::uint32_t key = accumulator.Key();
    for (; i < items.size() && items[i].Key() == key; ++i) {
      if (IsListedKey(key, {kSupplementalKey, kKeywordsKey})) {
        AppendIptcDataset(merged, accumulator.record, accumulator.dataset, accumulator.value);
        accumulator = std::move(items[i]);
      } else if (IsListedKey(key, {kRecordVersionKey, kUrgencyKey, kDateKey})) {
        accumulator = std::move(items[i]);
      } else {
        AppendToDatasetValue(accumulator, items[i].value);
      }
    }
    AppendIptcDataset(merged, accumulator.record, accumulator.dataset, accumulator.value);
  }
  return merged;
}

IptcStream CombineStreams(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  if (a.empty()) return {b.begin(), b.end()};
  if (b.empty()) return {a.begin(), a.end()};
  return MergeStreams(a, b);
}

std::string StreamToText(std::span<const std::uint8_t> stream, const IptcTextRequest& request,
                         const IptcLabelText& labelText) {
  std::string text;
  const std::vector<IptcDataset> datasets = ListIptcDatasets(stream);
  for (const IptcDatasetDef& def : IptcDatasetTable()) {
    if (request.onlyLabelId != 0 && def.labelId != request.onlyLabelId) continue;
    for (const IptcDataset& d : datasets) {
      if (d.record != def.record || d.dataset != def.dataset || d.valueLength == 0) continue;
      const auto value = stream.subspan(d.valueStart, d.valueLength);
      std::string shown;
      if (def.type == IptcValueType::Text || def.type == IptcValueType::Digit) {
        shown = ToWindowsText(value);
      } else if (def.type == IptcValueType::Date) {
        shown = ShownDate(value);
      }
      if (shown.empty()) continue;
      if (!text.empty()) text += request.separator;
      if (request.withLabels && labelText) {
        const std::string label = labelText(def.labelId);
        if (!label.empty()) text += label + request.labelSuffix;
      }
      text += shown;
    }
  }
  return text;
}

}  // namespace vq
