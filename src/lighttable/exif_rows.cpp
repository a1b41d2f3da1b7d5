/*
 * Turns rows of the EXIF field table into name and value texts for display. FormatExifRows passes
 * over the rows with nothing to show and sends the others through ValueText, which formats the
 * bytes in the style of the row's key and then names a coded value or adds a unit.
 * KeepListedFields works on the table beforehand: it empties the unlisted rows, and FormatExifRows
 * then skips them. Labels and value names are string ids that the caller's callback turns into
 * text, so no state is kept here beyond constant tables.
 */
#include "lighttable/exif_rows.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "formats/exif_metadata.h"
#include "formats/tiff_field.h"

namespace vq {
namespace {

// Stands behind a code that has no name of its own, and is also the whole text of some listed
// codes, such as "0" of tag 37383.
constexpr int kUnknown = 8083;

// A tag of a group: main-directory rows carry their tag as group and 0 as tag.
struct Key {
  std::uint16_t group;
  std::uint16_t tag;
  friend bool operator==(const Key&, const Key&) = default;
};

// Main-directory rows become {0, tag}, so tag 282 gives {0, 282}, while an ExifFieldKey names the
// same field as {282, 0}. The two forms must not be mixed: a key from here would not match a
// filter entry for a main field.
Key KeyOf(const ExifFieldEntry& row) {
  return row.tag == kExifPointerTag || row.tag == kGpsPointerTag ? Key{row.tag, row.subTag}
                                                                 : Key{0, row.tag};
}

constexpr Key Main(std::uint16_t tag) { return {0, tag}; }
constexpr Key Exif(std::uint16_t tag) { return {kExifPointerTag, tag}; }
constexpr Key Gps(std::uint16_t tag) { return {kGpsPointerTag, tag}; }

template <std::size_t N>
bool In(const std::array<Key, N>& keys, Key key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

constexpr std::array kCharacters{Exif(34856), Exif(36864), Exif(37500),
                                 Exif(37510), Exif(40960), Exif(41484)};
constexpr std::array kFractions{Exif(33434), Exif(37122), Main(282), Main(283)};
constexpr std::array kOneDecimal{Exif(33437), Exif(37377), Exif(37378),
                                 Exif(37379), Exif(37380), Exif(37381)};
constexpr std::array kTwoDecimals{Exif(37382), Exif(37386), Exif(41483), Exif(41486), Exif(41487),
                                  Gps(2),      Gps(4),      Gps(6),      Gps(13),     Gps(15),
                                  Gps(17),     Gps(20),     Gps(22),     Gps(24),     Gps(26)};

// The four lists share no key, so the order of the tests does not matter. A key found in none of
// them keeps the defaults of TagTextStyle.
TagTextStyle StyleOf(Key key) {
  TagTextStyle style;
  style.asCharacters = In(kCharacters, key);
  style.asFraction = In(kFractions, key);
  if (In(kOneDecimal, key)) style.decimals = 1;
  if (In(kTwoDecimals, key)) style.decimals = 2;
  if (key == Gps(7)) style.decimals = 0;
  return style;
}

// The names of coded values: a value text as a whole, and its string.
struct Named {
  std::string_view value;
  int text;
};
struct NamedList {
  Key key;
  std::vector<Named> names;
};

// Codes are matched as formatted text, not as numbers, so an entry works only while FormatTagValue
// writes the value exactly as it stands here. None of these keys has a style in StyleOf; giving
// one decimals could turn "2" into "2.00" and lose its name. The list is built on the first call
// and shared afterwards.
const std::vector<NamedList>& NamedValues() {
  static const std::vector<NamedList> lists = {
      {Main(259), {{"1", 8084}, {"6", 8085}}},
      {Main(262), {{"2", 8125}, {"6", 8126}}},
      {Main(296), {{"2", 8086}, {"3", 8087}}},
      {Exif(34850),
       {{"0", 8090},
        {"1", 8091},
        {"2", 8092},
        {"3", 8093},
        {"4", 8094},
        {"5", 8095},
        {"6", 8096},
        {"7", 8097},
        {"8", 8098}}},
      {Exif(37383),
       {{"0", kUnknown},
        {"1", 8101},
        {"2", 8102},
        {"3", 8103},
        {"4", 8104},
        {"5", 8105},
        {"6", 8106}}},
      {Exif(37384),
       {{"0", kUnknown},
        {"1", 8107},
        {"2", 8108},
        {"3", 8109},
        {"17", 8110},
        {"18", 8111},
        {"19", 8112},
        {"20", 8113},
        {"21", 8114},
        {"22", 8115}}},
      {Exif(37385), {{"0", 8116}, {"1", 8117}, {"5", 8118}, {"7", 8119}}},
      {Exif(40961), {{"1", 8120}, {"65535", 8121}}},
      {Exif(41488), {{"2", 8086}, {"3", 8087}}},
      {Exif(41495),
       {{"1", kUnknown},
        {"2", 8127},
        {"3", 8128},
        {"4", 8129},
        {"5", 8130},
        {"7", 8131},
        {"8", 8132}}},
      {Exif(41728), {{"3", 8122}}},
      {Exif(41729), {{"1", 8123}}},
      {Gps(12), {{"K", 8133}, {"M", 8134}, {"N", 8135}}},
      {Gps(25), {{"K", 8133}, {"M", 8134}, {"N", 8135}}},
      {Gps(14), {{"T", 8136}, {"M", 8137}}},
      {Gps(16), {{"T", 8136}, {"M", 8137}}},
      {Gps(23), {{"T", 8136}, {"M", 8137}}},
  };
  return lists;
}

// The shorter labels of the print layout.
int ShortLabel(int label) {
  static constexpr std::array<std::pair<int, int>, 10> kShort{{{8006, 8138},
                                                               {8015, 8141},
                                                               {8017, 8142},
                                                               {8020, 8143},
                                                               {8021, 8144},
                                                               {8024, 8145},
                                                               {8025, 8146},
                                                               {8026, 8147},
                                                               {8088, 8139},
                                                               {8100, 8140}}};
  for (const auto& [from, to] : kShort) {
    if (from == label) return to;
  }
  return label;
}

// The text goes through three stages: the general format, then the names of coded values, then the
// unit or prefix of single tags. A key with a list in NamedValues returns within the loop and
// never reaches the units below.
std::string ValueText(const ExifFieldEntry& row, Key key, const ExifText& text) {
  const auto type = static_cast<TiffFieldType>(row.valueType);
  // A size of 0 would divide by zero below, so it gives a count of 0 and no data. Otherwise the
  // division drops an incomplete last value: 7 bytes of a 2-byte type give 3 values, and 6 bytes
  // are passed on.
  const std::size_t size = TiffFieldSize(type);
  // The count comes from the bytes there are, never from a stored length.
  const auto count = static_cast<std::uint32_t>(size == 0 ? 0 : row.value.size() / size);
  const std::span<const std::uint8_t> data(row.value);
  std::string value =
      FormatTagValue(type, data.first(std::size_t{count} * size), count, StyleOf(key));
  for (const NamedList& list : NamedValues()) {
    if (list.key != key) continue;
    const auto named = std::find_if(list.names.begin(), list.names.end(),
                                    [&](const Named& n) { return n.value == value; });
    // A known code is replaced by its name and the number disappears. An unlisted one keeps it:
    // "9" becomes "9 (" plus the text of kUnknown plus ")", so that the reader still sees what the
    // file holds.
    if (named != list.names.end()) return text(named->text);
    return value + " (" + text(kUnknown) + ")";
  }
  if (key == Exif(33434)) return value + " Sec";
  if (key == Exif(33437)) return "F " + value;
  if (key == Exif(37121)) return FormatComponents(value);
  // These two values are followed by the F number worked out from the same bytes. When none can be
  // made, the plain value stands alone instead of an empty "(F )".
  if (key == Exif(37378) || key == Exif(37381)) {
    const std::string f = FormatApexAperture(type, data.first(std::size_t{count} * size), count);
    return f.empty() ? value : value + " (F " + f + ")";
  }
  if (key == Exif(37379) || key == Exif(37380)) return "EV " + value;
  if (key == Exif(37382) || key == Gps(6)) return value + " (m)";
  if (key == Exif(37386)) return value + " (mm)";
  return value;
}

}  // namespace

// The result can be shorter than the table, so a position in it is not a position in `rows`; the
// background is copied along because the row's place in the table is lost.
std::vector<ExifRowText> FormatExifRows(std::span<const ExifFieldEntry> rows, bool shortLabels,
                                        const ExifText& text) {
  std::vector<ExifRowText> out;
  for (const ExifFieldEntry& row : rows) {
    if (!row.shown || row.value.empty() || row.tag == kPrintImPointerTag) continue;
    // The shorter label is chosen before the text is fetched. Label 0 means a row without a name:
    // the callback is not asked and the name stays empty.
    const int label = shortLabels ? ShortLabel(row.label) : row.label;
    out.push_back({label != 0 ? text(label) : std::string(), ValueText(row, KeyOf(row), text),
                   row.background});
  }
  return out;
}

std::span<const ExifFieldKey> InfoPaneExifFields() {
  constexpr std::uint16_t kExif = 34665;
  // Static, because the returned span points into this array and has to stay valid after the call.
  // Main-directory fields are written as {tag, 0}, the form KeepListedFields compares with; the
  // order of the entries has no effect there.
  static constexpr ExifFieldKey kFields[] = {
      {256, 0},       {257, 0},       {270, 0},       {271, 0},       {272, 0},
      {305, 0},       {306, 0},       {269, 0},       {315, 0},       {kExif, 33434},
      {kExif, 33437}, {kExif, 34850}, {kExif, 34855}, {kExif, 36864}, {kExif, 37377},
      {kExif, 37378}, {kExif, 37379}, {kExif, 37384}, {kExif, 37385}, {kExif, 37386},
      {kExif, 41495}, {kExif, 41728}, {kExif, 41729},
  };
  return kFields;
}

// Changes the rows in place and the cleared bytes are gone, so a wider filter needs the table
// filled again from the file first.
void KeepListedFields(std::span<ExifFieldEntry> rows, std::span<const ExifFieldKey> filter) {
  // Without this return an empty filter would match no row and clear the whole table.
  if (filter.empty()) return;
  for (ExifFieldEntry& row : rows) {
    // Built straight from the row, without KeyOf, since the filter has the table's own form: tag
    // 271 with sub-tag 0 matches {271, 0}.
    const ExifFieldKey key{row.tag, row.subTag};
    if (std::find(filter.begin(), filter.end(), key) != filter.end()) continue;
    row.value.clear();
    row.valueLength = 0;
    row.shown = false;
  }
}

}  // namespace vq
