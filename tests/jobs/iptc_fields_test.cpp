/*
 * Checks the in-memory IPTC code from the bottom up: framing of datasets, fields built from a
 * stream and back, typed dates, text conversion, merging, and rendering as text. Streams are put
 * together with Dataset and Join, run through the code, and read back mostly with Values, which
 * relies on ListIptcDatasets. A framing error therefore shows in later tests as well, so look at
 * the first failure first. No window or file is involved; control ids serve only as keys to the
 * fields.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "jobs/iptc/iptc_stream.h"
#include "jobs/iptc/iptc_text_field.h"
#include "jobs/resource_ids.h"

namespace vq {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One framed dataset as a stream of its own, so that Join can place several in any order a test
// needs.
Bytes Dataset(std::uint8_t record, std::uint8_t dataset, const std::string& value) {
  Bytes stream;
  AppendIptcDataset(stream, record, dataset,
                    {reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
  return stream;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string Text(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The values of one dataset, in stream order.
std::vector<std::string> Values(const Bytes& stream, std::uint8_t record, std::uint8_t dataset) {
  std::vector<std::string> values;
  for (const IptcDataset& d : ListIptcDatasets(stream)) {
    if (d.record == record && d.dataset == dataset) {
      values.push_back(Text(std::span(stream).subspan(d.valueStart, d.valueLength)));
    }
  }
  return values;
}

TEST_CASE("datasets are framed in both length forms and never read past the stream") {
  // An extended dataset: two length octets giving 5, then a standard one.
  const Bytes stream = Join(
      {{0x1C, 2, 120, 0x80, 0x02, 0x00, 0x05, 'h', 'e', 'l', 'l', 'o'}, Dataset(2, 25, "key")});
  const std::vector<IptcDataset> all = ListIptcDatasets(stream);
  REQUIRE(all.size() == 2);
  // The extended header takes seven bytes: marker, record, dataset, two for the length field (0x80
  // 0x02, two octets follow) and the two octets 0x00 0x05. The value fills bytes 7 to 11, so the
  // next dataset starts at 12.
  CHECK(all[0].valueStart == 7);
  CHECK(all[0].valueLength == 5);
  CHECK(all[1].start == 12);
  IptcCursor cursor{2, 25, 1, {}};
  REQUIRE(FindDataset(stream, cursor));
  CHECK(Text(std::span(stream).subspan(cursor.found->valueStart, 3)) == "key");
  // The stream has a single keyword, so asking the same cursor for a second one must fail.
  cursor.occurrence = 2;
  CHECK_FALSE(FindDataset(stream, cursor));

  // A length that runs past the end, a length field of no octets or too many, a non-marker.
  for (const Bytes& broken : {Bytes{0x1C, 2, 120, 0, 9, 'a'}, Bytes{0x1C, 2, 120, 0x80, 0},
                              Bytes{0x1C, 2, 120, 0x80, 9, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                              Bytes{0x1C, 2, 120, 0x80, 2, 0}, Bytes{0x1D, 2, 120, 0, 0}}) {
    CAPTURE(broken.size());
    // In the fourth case two length octets are announced and just one is left. Each stream is bad
    // in its first dataset, so nothing at all may be listed.
    CHECK(ListIptcDatasets(broken).empty());
  }
  // A long value is written in the extended form and read back whole.
  Bytes longStream;
  // The standard form has 15 bits for the length, at most 32767, so 40000 cannot be written in it.
  AppendIptcDataset(longStream, 2, 120, Bytes(40000, 'x'));
  REQUIRE(ListIptcDatasets(longStream).size() == 1);
  CHECK(ListIptcDatasets(longStream)[0].valueLength == 40000);
}

TEST_CASE("fields are built from a stream and back, keeping datasets outside the table") {
  const Bytes envelope = Dataset(1, 90, "\x1b%G");
  const Bytes foreign = Dataset(2, 62, "20240101");  // digital creation date: not in the table
  // The order is mixed on purpose: the foreign dataset and the caption stand between the two
  // keywords, and all of them must survive the rebuild.
  const Bytes stream = Join({envelope, Dataset(2, 25, "a"), Dataset(2, 120, "Sky"), foreign,
                             Dataset(2, 25, "b"), Dataset(2, 122, std::string(40, 'w'))});
  IptcTextField fields;
  fields.BuildFromStream(stream);
  IptcField* keywords = fields.FindField(IptcSection::Keywords, IDC_IPTC_KEYWORDS);
  REQUIRE(keywords != nullptr);
  CHECK(keywords->ValueCount() == 2);
  // Values are cut to the field's maximum.
  CHECK(fields.FindField(IptcSection::Caption, IDC_IPTC_CAPTION_WRITER)->Value(1).size() == 32);

  const Bytes built = fields.BuildStream();
  // The record version comes first after the earlier record, though the stream had none.
  const std::vector<IptcDataset> datasets = ListIptcDatasets(built);
  // Seven from six: the envelope, the added record version, the caption, two keywords, the caption
  // writer and the foreign dataset.
  REQUIRE(datasets.size() == 7);
  CHECK(datasets[0].record == 1);
  // The explicit length 2 is needed because the first byte is zero and would otherwise end the
  // string at once.
  CHECK(Values(built, 2, 0) == std::vector<std::string>{std::string("\0\2", 2)});
  CHECK(Values(built, 2, 120) == std::vector<std::string>{"Sky"});
  CHECK(Values(built, 2, 25) == std::vector<std::string>{"a", "b"});
  CHECK(Values(built, 2, 62) == std::vector<std::string>{"20240101"});
  CHECK(Values(built, 1, 90).size() == 1);

  // Editing through the section's controls.
  CHECK(fields.AddFieldValue(IptcSection::Keywords, IDC_IPTC_KEYWORDS, Bytes{'z'}));
  CHECK(fields.ReplaceFieldValue(IptcSection::Keywords, IDC_IPTC_KEYWORDS, 3, Bytes{'c'}));
  CHECK(fields.DeleteFieldValue(IptcSection::Keywords, IDC_IPTC_KEYWORDS, 1));
  CHECK_FALSE(fields.DeleteFieldValue(IptcSection::Keywords, IDC_IPTC_KEYWORDS, 9));
  // A field is found by section and control together, so the right control under the wrong section
  // counts as absent; its maximum length is then 0, as checked below.
  CHECK_FALSE(fields.HasField(IptcSection::Caption, IDC_IPTC_KEYWORDS));
  CHECK(Values(fields.BuildStream(), 2, 25) == std::vector<std::string>{"b", "c"});
  // Ten is the length of the date as shown, "05.01.2005"; the stored form has eight digits.
  CHECK(fields.FieldMaxLength(IptcSection::Origin, IDC_IPTC_DATE_CREATED) == 10);
  CHECK(fields.FieldMaxLength(IptcSection::Caption, IDC_IPTC_CAPTION) == 2000);
  CHECK(fields.FieldMaxLength(IptcSection::Copyright, IDC_IPTC_CAPTION) == 0);
}

TEST_CASE("typed dates are stored as calendar dates only") {
  struct Case {
    const char* typed;
    const char* stored;  // null: refused
  };
  // Two-digit years get a century: 05 and 79 become 2005 and 2079, 85 becomes 1985. Day and month
  // are checked against the calendar, so 29.2 passes in 2024, a leap year, and fails in 2023.
  const Case cases[] = {
      {"5.1.05", "20050105"},    {"5.1.1985", "19850105"}, {"5.1.85", "19850105"},
      {"29.2.2024", "20240229"}, {"01.12.79", "20791201"}, {"x", nullptr},
      {"5.1.", nullptr},         {"5..2005", nullptr},     {".1.2005", nullptr},
      {"123.1.2005", nullptr},   {"5.1.20051", nullptr},   {"5a.1.2005", nullptr},
      {"31.2.2005", nullptr},    {"29.2.2023", nullptr},   {"0.1.2005", nullptr},
      {"5.13.2005", nullptr},    {"5.0.2005", nullptr},
  };
  for (const Case& c : cases) {
    CAPTURE(c.typed);
    const ParsedDate date = ParseDate(c.typed);
    if (c.stored == nullptr) {
      CHECK(date.error == IDS_IPTC_BAD_DATE);
    } else {
      CHECK(date.error == 0);
      CHECK(date.stored == c.stored);
    }
  }
  // Text of 255 characters gives neither an error nor a date, so error 0 alone does not prove that
  // a date was parsed; stored has to be looked at too.
  CHECK(ParseDate(std::string(255, '1')).error == 0);
  CHECK(ParseDate(std::string(255, '1')).stored.empty());

  IptcTextField fields;
  fields.BuildFromStream(Dataset(2, 55, "20050105"));
  IptcField* date = fields.FindField(IptcSection::Origin, IDC_IPTC_DATE_CREATED);
  CHECK(date->EditText() == "05.01.2005");
  // A wrong date keeps the value it had.
  CHECK(date->SetEditText("x") == IDS_IPTC_BAD_DATE);
  CHECK(Text(date->Value(1)) == "20050105");
  // Clearing the text is no error: it removes the value instead of storing an empty one.
  CHECK(date->SetEditText("") == 0);
  CHECK(date->ValueCount() == 0);
}

TEST_CASE("text is stored with CR line ends and shown with CR LF, reading the Mac letters") {
  // Covers a lone CR, a CR LF pair that must not become two line ends, a CR at the very end, and
  // two Mac Roman letters, 0x8A and 0x9F, which become the Windows letters 0xE4 and 0xFC.
  const Bytes stored = {'a', '\r', 'b', 0x8A, 0x9F, '\r', '\n', 'c', '\r'};
  CHECK(ToWindowsText(stored) == "a\r\nb\xE4\xFC\r\nc\r\n");
  CHECK(FromWindowsText("a\r\nb\r\n") == Bytes{'a', '\r', 'b', '\r'});

  IptcTextField fields;
  fields.BuildFromStream({});
  IptcField* caption = fields.FindField(IptcSection::Caption, IDC_IPTC_CAPTION);
  CHECK(caption->SetEditText("one\r\ntwo") == 0);
  CHECK(Text(caption->Value(1)) == "one\rtwo");
  CHECK(caption->EditText() == "one\r\ntwo");
  // Text that is too long is cut to 2000 characters and still reported as success.
  CHECK(caption->SetEditText(std::string(2100, 'x')) == 0);
  CHECK(caption->Value(1).size() == 2000);

  IptcField* urgency = fields.FindField(IptcSection::Categories, IDC_IPTC_URGENCY);
  // Combo positions count from 1, and position 1 means no value. From 3 on the stored digit is the
  // position less two: 3 gives "1" and 10 gives "8". Position 2, the blank item, clears the value.
  CHECK(urgency->ComboPosition() == 1);
  urgency->SetComboPosition(3);
  CHECK(Text(urgency->Value(1)) == "1");
  urgency->SetComboPosition(10);
  CHECK(Text(urgency->Value(1)) == "8");
  CHECK(urgency->ComboPosition() == 10);
  urgency->SetComboPosition(2);
  CHECK(urgency->ValueCount() == 0);
}

TEST_CASE("merging joins captions, adds keywords, and keeps within the field's maximum") {
  const Bytes a = Join({Dataset(2, 25, "a"), Dataset(2, 25, "b"), Dataset(2, 120, "Sea"),
                        Dataset(2, 10, "1"), Dataset(2, 200, "x")});
  const Bytes b = Join({Dataset(2, 25, "b"), Dataset(2, 25, "c"), Dataset(2, 120, "Sky"),
                        Dataset(2, 10, "5"), Dataset(2, 200, "y")});
  const Bytes merged = MergeStreams(a, b);
  // Keywords are appended without removing duplicates, so "b", present in both streams, appears
  // twice.
  CHECK(Values(merged, 2, 25) == std::vector<std::string>{"a", "b", "b", "c"});
  CHECK(Values(merged, 2, 120) == std::vector<std::string>{"Sea; Sky"});
  // Urgency is neither joined nor repeated: the second stream's value wins.
  CHECK(Values(merged, 2, 10) == std::vector<std::string>{"5"});
  CHECK(Values(merged, 2, 200) == std::vector<std::string>{"x; y"});  // kept, not in the table

  // A full caption takes nothing more; one with little room takes what fits.
  const Bytes full = Dataset(2, 120, std::string(2000, 'f'));
  // Not even the separator is added to a caption that is already full.
  CHECK(Values(MergeStreams(full, Dataset(2, 120, "more")), 2, 120)[0].size() == 2000);
  const Bytes nearly = Dataset(2, 120, std::string(1995, 'f'));
  // There are five characters of room: two go to "; " and three to "mor".
  CHECK(Values(MergeStreams(nearly, Dataset(2, 120, "more")), 2, 120)[0] ==
        std::string(1995, 'f') + "; mor");

  // With one side empty the other comes back byte for byte, without the record version that a
  // rebuild would add.
  CHECK(CombineStreams({}, b) == b);
  CHECK(CombineStreams(a, {}) == a);
}

TEST_CASE("a stream is rendered as text in table order, with or without labels") {
  // The keyword comes before the caption here, so the result shows that output follows the table,
  // not the stream.
  const Bytes stream =
      Join({Dataset(2, 25, "k1"), Dataset(2, 120, "Cap\r2"), Dataset(2, 55, "20050105"),
            Dataset(2, 55, "2005"), Dataset(2, 25, "k2"), Dataset(2, 116, "")});
  const IptcLabelText labels = [](std::int32_t id) {
    return id == IDS_IPTC_LABEL_KEYWORDS ? std::string("Keywords:") : std::string();
  };
  IptcTextRequest request;
  request.separator = " | ";
  // Two datasets leave no trace, not even a separator: the second date, "2005", which is not a
  // full date, and the empty 116.
  CHECK(StreamToText(stream, request, labels) == "Cap\r\n2 | k1 | k2 | 05.01.2005");
  request.withLabels = true;
  request.labelSuffix = " ";
  // Limits the output to one field, and the label is repeated before each of its values.
  request.onlyLabelId = IDS_IPTC_LABEL_KEYWORDS;
  CHECK(StreamToText(stream, request, labels) == "Keywords: k1 | Keywords: k2");
  CHECK(StreamToText({}, request, labels).empty());
}

}  // namespace
}  // namespace vq
