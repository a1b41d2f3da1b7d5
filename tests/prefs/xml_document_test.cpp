/*
 * Pins down the preference XML format from both sides: documents built element by element are
 * compared with exact text, and hand-written text is parsed to see what the tolerant reader keeps.
 * Values are stored as escaped text and become numbers on reading. The file cases work in a
 * scratch folder and inject write faults to show that a failed save leaves the old file as it was.
 */
#include "prefs/xml_document.h"

#include <doctest/doctest.h>

#include <filesystem>
#include <string>

#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "core/file_replacement.h"

namespace vq {
namespace {

// Prints as 07.03.2024 09:05:01, day first. A fixed time keeps the header constant, which the
// whole-text comparison needs.
constexpr DocumentTime kTime{7, 3, 2024, 9, 5, 1};

std::string Parsed(PrefXmlDocument& document, const std::string& body) {
  (void)document.ParseXmlText(body);
  return document.Root().Name();
}

TEST_CASE("a small document is written in the fixed line layout") {
  PrefXmlDocument document;
  XmlElement& root = document.Root();
  CHECK(root.Init("Preferences", false).IsOk());
  XmlElement* group = root.AddChildElement("Opt_General");
  REQUIRE(group != nullptr);
  CHECK(group->AddDoubleChild("General_Gamma_DC", 2.2).IsOk());
  CHECK(group->AddByteChild("General_Reopen_QZ", 1).IsOk());
  CHECK(group->AddByteChild("Auto_Neutral_Fixed_Val", 50).IsOk());
  CHECK(group->AddInt16Child("Internal_Target", -2, true).IsOk());
  CHECK(group->AddTextChild("Path", "C:\\a,b/c").IsOk());
  // An empty text still gets a value line of its own, holding only tabs, whereas an element added
  // without a value gets none.
  CHECK(group->AddTextChild("Empty", "").IsOk());
  CHECK(group->AddChildElement("Bare") != nullptr);

  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
      "\r\n"
      "<!DOCTYPE Preferences>\r\n"
      "\r\n"
      "<!-- XML Preference file, written by Vornaquill 1.0.-->\r\n"
      "<!-- Copyright (c) Morvellan Imaging. All rights reserved.-->\r\n"
      "<!-- File created on 07.03.2024 09:05:01-->\r\n"
      "\r\n"
      "<Preferences>\r\n"
      "\t<Opt_General>\r\n"
      "\t\t<General_Gamma_DC>\r\n\t\t\t2.20\r\n\t\t</General_Gamma_DC>\r\n"
      "\t\t<General_Reopen_QZ>\r\n\t\t\tTRUE\r\n\t\t</General_Reopen_QZ>\r\n"
      "\t\t<Auto_Neutral_Fixed_Val>\r\n\t\t\t50.00\r\n\t\t</Auto_Neutral_Fixed_Val>\r\n"
      "\t\t<Internal_Target>\r\n\t\t\t-2.00\r\n\t\t</Internal_Target>\r\n"
      "\t\t<Path>\r\n\t\t\tC%3A%5Ca%2Cb%2Fc\r\n\t\t</Path>\r\n"
      "\t\t<Empty>\r\n\t\t\t\r\n\t\t</Empty>\r\n"
      "\t\t<Bare>\r\n\t\t</Bare>\r\n"
      "\t</Opt_General>\r\n"
      "</Preferences>\r\n";
  CHECK(document.Serialize(kTime) == expected);

  test::ScratchFolder folder;
  const std::string path = folder.File("doc.xpf");
  REQUIRE(document.WriteXmlDocumentFile(path.c_str(), kTime).IsOk());
  // The file must hold the serialized bytes unchanged; a text-mode write that doubled the carriage
  // returns would show here.
  const auto bytes = test::ReadWholeFile(path);
  CHECK(std::string(bytes.begin(), bytes.end()) == expected);

  PrefXmlDocument back;
  REQUIRE(back.LoadXmlDocument(path.c_str()).IsOk());
  const XmlElement* g = back.Root().FindChild("Opt_General");
  REQUIRE(g != nullptr);
  double gamma = 0;
  CHECK(g->FindChild("General_Gamma_DC")->GetDouble(&gamma).IsOk());
  CHECK(gamma == doctest::Approx(2.2));
  CHECK(g->FindChild("Path")->GetValueText() == "C:\\a,b/c");
  CHECK(!g->FindChild("Empty")->HasValue());  // an empty value line reads as no value
  CHECK(!g->FindChild("Bare")->HasValue());
}

TEST_CASE("escapes read back exactly, and only the twelve codes are decoded") {
  // Whitespace appears only inside these samples; at the ends it would not survive, since the
  // reader trims a value.
  const char* texts[] = {"a,b/c",          "50%",          "%zz and %41", "%2c stays", "line\nfeed",
                         "ends high \xE9", "{x;y:z}&<>\\", "tab\tinside"};
  for (const char* text : texts) {
    CAPTURE(text);
    CHECK(UnescapeXmlText(EscapeXmlText(text)) == text);
    PrefXmlDocument document;
    (void)document.Root().Init("R", false);
    CHECK(document.Root().AddTextChild("V", text).IsOk());
    PrefXmlDocument back;
    CHECK(back.ParseXmlText(document.Serialize(kTime)).IsOk());
    REQUIRE(back.Root().FindChild("V") != nullptr);
    CHECK(back.Root().FindChild("V")->GetValueText() == text);
  }
  // Traced: %2C becomes a comma, %2c stays because the codes need capital letters, %41 is not one
  // of the twelve, and the lone % at the end has no digits after it.
  CHECK(UnescapeXmlText("%2C%2c%41%") == ",%2c%41%");
}

TEST_CASE("value texts become numbers") {
  // A minus sign counts wherever it stands and does not end the digits, so 12-3 gives -123. TRUE
  // is matched as a prefix in either case, so TrUeX gives 1; other words give 0.
  struct Case {
    const char* text;
    double number;
  } cases[] = {{"2.5", 2.5}, {"TRUE", 1},   {"true", 1},    {"TrUeX", 1}, {"FALSE", 0},
               {"word", 0},  {"-2.00", -2}, {"12-3", -123}, {"", 0}};
  for (const Case& c : cases) {
    CAPTURE(c.text);
    XmlValue value;
    value.SetText(c.text);
    CHECK(value.number == doctest::Approx(c.number));
  }
  CHECK(FormatXmlNumber(0.00016) == "0.00");
  CHECK(FormatXmlNumber(-0.5) == "-0.50");
  CHECK(FormatXmlNumber(4294967295.0) == "4294967295.00");
}

TEST_CASE("the reader is tolerant and keeps what it read before a fault") {
  // doctest runs the case again from the top for each subcase, so each one starts with a fresh
  // document.
  PrefXmlDocument d;
  SUBCASE("an empty-element tag before the text") {
    (void)d.ParseXmlText("<R><A><x/>text</A></R>");
    const XmlElement* a = d.Root().FindChild("A");
    REQUIRE(a != nullptr);
    CHECK(a->GetValueText() == "text");
    CHECK(a->ChildCount() == 0);
  }
  SUBCASE("a second text in one element is ignored") {
    (void)d.ParseXmlText("<R><A> first <B>b</B>second</A></R>");
    const XmlElement* a = d.Root().FindChild("A");
    CHECK(a->GetValueText() == "first");
    CHECK(a->FindChild("B")->GetValueText() == "b");
  }
  SUBCASE("the root closed early ends the document") {
    CHECK(d.ParseXmlText("<R><A>1</A></R><B>2</B>").IsOk());
    CHECK(d.Root().ChildCount() == 1);
  }
  SUBCASE("a mismatched end tag ends the parse") {
    CHECK(d.ParseXmlText("<R><A>1</A><B>2</C><D>3</D></R>").Code() == StatusCode::BadData);
    CHECK(d.Root().FindChild("A") != nullptr);
    // B was attached before its wrong end tag was met, so it stays; parsing stops there and D is
    // not reached.
    CHECK(d.Root().FindChild("B") != nullptr);
    CHECK(d.Root().FindChild("D") == nullptr);
  }
  SUBCASE("comments, declarations and document types are skipped") {
    CHECK(Parsed(d, "<?xml x?><!DOCTYPE R><!-- a > b --><R><!----><A>1</A></R>") == "R");
    CHECK(d.Root().ChildCount() == 1);
    CHECK(d.ParseXmlText("<R><!-- never ends <A>1</A></R>").Code() == StatusCode::BadData);
    // The unclosed comment takes in the rest of the text, and the count of 0 shows that the A from
    // the previous parse is gone too.
    CHECK(d.Root().ChildCount() == 0);
  }
  SUBCASE("an element without a value keeps the destination") {
    (void)d.ParseXmlText("<R><A></A></R>");
    std::int32_t i = 7;
    float f = 1.5f;
    char text[4] = {'k', 'e', 'e', 'p'};
    const XmlElement* a = d.Root().FindChild("A");
    CHECK(a->GetInt(&i).Code() == StatusCode::NotFound);
    CHECK(a->GetFloat(&f).Code() == StatusCode::NotFound);
    CHECK(a->GetText(text, sizeof text).Code() == StatusCode::NotFound);
    CHECK(i == 7);
    CHECK(f == 1.5f);
    CHECK(text[0] == 'k');
  }
}

TEST_CASE("getters convert every number in a defined way") {
  PrefXmlDocument d;
  const std::string nines(400, '9');
  (void)d.ParseXmlText("<R><Big>1e300</Big><Neg>-70000.7</Neg><Inf>" + nines + "</Inf><Low>-" +
                       nines + "</Low><Wrap>65537</Wrap></R>");
  const XmlElement& r = d.Root();
  std::uint8_t u8 = 0;
  std::uint16_t u16 = 0;
  std::int32_t i32 = 0;
  float f = 0;
  CHECK(r.FindChild("Neg")->GetInt(&i32).IsOk());
  // The fraction is cut off toward zero, not rounded.
  CHECK(i32 == -70000);
  CHECK(r.FindChild("Wrap")->GetU16(&u16).IsOk());
  // Integers keep their low bits: 65537 is 65536 + 1, so 16 bits leave 1.
  CHECK(u16 == 1);
  (void)r.FindChild("Inf")->GetInt(&i32);
  CHECK(i32 == -1);  // saturated at 2^63 - 1, low 32 bits
  (void)r.FindChild("Low")->GetU8(&u8);
  CHECK(u8 == 0);
  (void)r.FindChild("Inf")->GetFloat(&f);
  CHECK(f == std::numeric_limits<float>::max());
  (void)r.FindChild("Big")->GetInt(&i32);
  CHECK(i32 == 1);  // no exponent: "1e300" reads as 1
}

TEST_CASE("deep, wide and truncated documents are read without harm") {
  PrefXmlDocument d;
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<E>";
  deep += "x";
  CHECK(d.ParseXmlText("<R>" + deep).Code() == StatusCode::BadData);
  int depth = 0;
  XmlElement* deepest = &d.Root();
  for (; deepest->ChildCount() > 0; deepest = &deepest->Child(0)) ++depth;
  CHECK(depth == kMaxXmlDepth);
  CHECK(deepest->AddChild("Deeper", true).Code() == StatusCode::TooLarge);

  std::string wide = "<R>";
  for (std::size_t i = 0; i < kMaxXmlChildren + 5; ++i) wide += "<C>" + std::to_string(i) + "</C>";
  wide += "<Last>1</Last></R>";
  CHECK(d.ParseXmlText(wide).IsOk());
  // The five surplus children and Last are dropped without an error status.
  CHECK(d.Root().ChildCount() == kMaxXmlChildren);
  CHECK(d.Root().AddChild("More", true).Code() == StatusCode::Full);
  // With false, a repeated name is refused. The root is full as well, so getting BadData rather
  // than Full shows that the name is checked first.
  CHECK(d.Root().AddChild("C", false).Code() == StatusCode::BadData);

  const std::string valid = "<R><A>1</A><B><C>%2C</C></B><!-- c --></R>";
  // Cuts the text at every position, including inside tags, codes and comments; the results are
  // ignored, as only returning from each parse matters.
  for (std::size_t n = 0; n <= valid.size(); ++n) (void)d.ParseXmlText(valid.substr(0, n));
}

TEST_CASE("files: missing, empty, offsets and a save that fails keeps the old file") {
  test::ScratchFolder folder;
  PrefXmlDocument d;
  const std::string missing = folder.File("none.xml");
  CHECK(d.LoadXmlDocument(missing.c_str()).Code() == StatusCode::NotFound);
  const std::string empty = folder.File("empty.xml");
  test::WriteWholeFile(empty, {});
  CHECK(d.LoadXmlDocument(empty.c_str()).Code() == StatusCode::BadData);
  const std::string small = folder.File("small.xml");
  test::WriteWholeFile(small, {'<', 'R', '>', '<', '/', 'R', '>'});
  // Asking for 100 bytes of a 7-byte file reports TooLarge, yet the bytes present are parsed, as
  // the name R shows.
  CHECK(d.LoadXmlDocument(small.c_str(), 0, 100).Code() == StatusCode::TooLarge);
  CHECK(d.Name() == "R");
  CHECK(d.LoadXmlDocument(small.c_str(), 7, 0).Code() == StatusCode::BadData);

  // A document of several write pieces.
  PrefXmlDocument big;
  (void)big.Root().Init("Big", false);
  for (int i = 0; i < 1000; ++i) (void)big.Root().AddInt32Child("N", i, true);
  const std::string path = folder.File("keep.xpf");
  REQUIRE(big.WriteXmlDocumentFile(path.c_str(), kTime).IsOk());
  const auto before = test::ReadWholeFile(path);
  // More than three chunks means at least four writes, so a fault armed at 0 to 3 has a write to
  // hit in each pass.
  REQUIRE(before.size() > 3 * kReplaceWriteChunk);

  (void)big.Root().AddInt32Child("N", 1000, true);
  // The document now has one element more than the file, so an unwanted replacement could not pass
  // unnoticed.
  for (int pass = 0; pass < 4; ++pass) {
    CAPTURE(pass);
    ArmWriteFault(pass);
    CHECK(big.WriteXmlDocumentFile(path.c_str(), kTime).Code() == StatusCode::WriteFailed);
    DisarmWriteFault();
    CHECK(test::ReadWholeFile(path) == before);
    // A save builds its new text beside the target under this suffix, and a failed one must leave
    // no such file behind.
    CHECK(!std::filesystem::exists(path + kReplacementSuffix));
  }
  CHECK(big.WriteXmlDocumentFile(path.c_str(), kTime).IsOk());
  CHECK(test::ReadWholeFile(path).size() > before.size());

  CHECK(d.WriteXmlDocumentFile(folder.File("no/such/folder.xml").c_str()).Code() ==
        StatusCode::AccessDenied);
  CHECK(big.SaveXmlDocument(folder.File("saved.tmp").c_str()).IsOk());
  CHECK(std::filesystem::exists(folder.File("saved.xml")));
}

TEST_CASE("option document paths sit beside the store") {
  // The store's extension is dropped; an underscore, the last argument and .xpf take its place.
  CHECK(XpfDocumentPath("C:\\P\\Prefs\\", "QZ_Prefs.prf", "DFLT") ==
        "C:\\P\\Prefs\\QZ_Prefs_DFLT.xpf");
}

}  // namespace
}  // namespace vq
