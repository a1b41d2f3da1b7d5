/*
 * Checks how caption tokens turn into text, with fake metadata in place of real files.
 * CaptionValues takes a path, a date and a loader; ExpandPlaceholders and ExpandElementTokens
 * replace the tokens of a whole text, while InsertMetaElement gives the value of a single one. The
 * loader runs only once a metadata element needs it, which the load counts show. Rich text may
 * arrive in pieces that split a token, so RichTextStream joins them before the expansion.
 */
#include "print/documents/meta_elements.h"

#include <doctest/doctest.h>

#include <map>

using namespace vq;

namespace {

struct FakeMetadata : CaptionMetadata {
  std::map<std::uint16_t, std::string> exif;
  std::map<std::uint32_t, std::string> iptc;
  // Asks count first, since operator[] alone would insert an entry; a missing value reads as
  // empty.
  std::string ExifText(std::uint16_t id) override { return exif.count(id) ? exif[id] : ""; }
  std::string IptcText(std::uint32_t key) override { return iptc.count(key) ? iptc[key] : ""; }
};

struct Loads {
  int count = 0;
  CaptionMetadataLoader Loader() {
    // The loader holds a pointer to this Loads, which must therefore outlive the values and caches
    // using it. The path is ignored: each file gets the same metadata.
    return [this](const std::string&) {
      ++count;
      auto m = std::make_unique<FakeMetadata>();
      m->exif[8088] = "Maker {X}";
      m->iptc[0x0278] = "A caption";
      return m;
    };
  }
};

}  // namespace

TEST_CASE("tokens expand to the file's values, escaped for the rich text") {
  Loads loads;
  CaptionValues values("C:\\Photos\\IMG_0001.JPG", {7, 3, 2024}, loads.Loader());
  const auto expand = [&](std::string_view text) { return ExpandPlaceholders(text, values, 8191); };
  CHECK(expand("<%fileName>\\par}") == "IMG_0001.JPG\\par}");
  CHECK(expand("<%filePath> ") == "C:\\\\Photos\\\\IMG_0001.JPG ");
  CHECK(expand("<%currDate>\\par") == "07.03.2024\\par");
  CHECK(expand("<%make>, <%iCapt>, <%model>.") == "Maker \\{X\\}, A caption, .");
  CHECK(loads.count == 1);  // read once for every token of the file
  CHECK(expand("a<b<%fileName>c") == "a<bIMG_0001.JPGc");
  CHECK(expand("<%FILENAME>x") == "<%FILENAME>x");  // case-sensitive here
  CHECK(expand("<%nothing>x") == "<%nothing>x");
  CHECK(expand("end <%fileName>") == "end <%fileName>");  // a token ending the text stays
  // Two names of 12 characters, each with its x: 2 * 13 = 26. The scan goes on after a replaced
  // token.
  CHECK(expand("<%fileName>x<%fileName>x").size() == 26);
  // The limit counts the escaped output: C:, two backslashes and Photos make 10.
  CHECK(ExpandPlaceholders("<%filePath>x", values, 10) == "C:\\\\Photos");

  // Without metadata, EXIF and IPTC elements are empty and nothing is read for them.
  Loads none;
  CaptionValues general("C:\\a.tif", {1, 1, 2000}, none.Loader());
  CHECK(ExpandPlaceholders("<%fileName> ", general, 8191) == "a.tif ");
  CHECK(none.count == 0);
  // Without a path there is nothing to load, so even a metadata element becomes empty without a
  // call to the loader.
  CaptionValues noFile("", {1, 1, 2000}, none.Loader());
  CHECK(ExpandPlaceholders("[<%make>]", noFile, 8191) == "[]");
  CHECK(none.count == 0);
}

TEST_CASE("the captions of many items read each file once until it changes") {
  Loads loads;
  CaptionMetadataCache cache(loads.Loader(), 2);
  const auto expand = [&](const char* path) {
    // The values are new for each call, so it is the cache that keeps the load count down.
    CaptionValues values(path, {1, 1, 2000}, cache.Loader());
    return ExpandPlaceholders("<%make>.", values, 8191);
  };
  CHECK(expand("C:\\a.jpg") == "Maker \\{X\\}.");
  CHECK(expand("C:\\a.jpg") == "Maker \\{X\\}.");
  CHECK(loads.count == 1);
  cache.Forget("C:\\a.jpg");
  CHECK(expand("C:\\a.jpg") == "Maker \\{X\\}.");
  CHECK(loads.count == 2);
  CHECK(expand("C:\\b.jpg") == "Maker \\{X\\}.");
  CHECK(expand("C:\\c.jpg") == "Maker \\{X\\}.");  // over capacity: the kept files go
  CHECK(expand("C:\\a.jpg") == "Maker \\{X\\}.");
  // The five loads are a, a after Forget, b, c, and a once more because c emptied the full cache.
  CHECK(loads.count == 5);
}

TEST_CASE("element insertion finds tokens without letter case") {
  const MetaElement* e = FindMetaElement("<%FILENAME>");
  REQUIRE(e != nullptr);
  CHECK(e->textId == kFileNameTextId);
  CHECK(FindMetaElementExact("<%FILENAME>") == nullptr);
  CHECK(FindMetaElement("") == nullptr);
  Loads loads;
  CaptionValues values("C:\\p\\x{1}.jpg", {5, 3, 2007}, loads.Loader());
  CHECK(InsertMetaElement("<%FileName>", values) == "x{1}.jpg");  // plain text: no escapes
  CHECK(InsertMetaElement("<%MAKE>", values) == "Maker {X}");
  // An unknown token gives nullopt, whereas a known one without a file gives an empty string, as
  // below.
  CHECK(InsertMetaElement("<%none>", values) == std::nullopt);
  CaptionValues noFile("", {5, 3, 2007}, loads.Loader());
  CHECK(InsertMetaElement("<%filepath>", noFile) == "");
  CHECK(FindMetaElement("<%gpsDstDist>")->kind == MetaElementKind::kGps);
  CHECK(FormatCaptionDate({5, 3, 2007}) == "05.03.2007");
  CHECK(IptcKeyOfLabel(2810) == 0x0278u);
  CHECK(IptcKeyOfLabel(1) == std::nullopt);
  CHECK(MetaElementTable().size() == 8 + 14 + 45 + 27 + 19);
  // Menus show the labels without the colon and blanks they end with.
  CHECK(MetaElementMenuLabel("Caption: ") == "Caption");
  CHECK(MetaElementMenuLabel("X resolution") == "X resolution");
  CHECK(MetaElementMenuLabel(" :") == "");
}

TEST_CASE("a rich text streamed in pieces is expanded whole and stays in its block") {
  RichTextStream stream(24);
  CHECK(stream.Append("{\\rtf1 <%file") == 13);
  CHECK(stream.Append("Name> x}") == 8);
  // 13 + 8 = 21 of the 24 bytes are used, so three more fit; the return value is the number taken.
  CHECK(stream.Append("too long") == 3);
  CHECK(stream.Append("more") == 0);
  Loads loads;
  CaptionValues values("C:\\a.jpg", {1, 1, 2000}, loads.Loader());
  CHECK(ExpandPlaceholders(stream.Text(), values, 8191) == "{\\rtf1 a.jpg x}too");
}

TEST_CASE("a stored rich text ends with its brace and stays in its block") {
  CHECK(TerminatedRichText("", 8191) == "}");
  CHECK(TerminatedRichText("{\\rtf1 a}", 8191) == "{\\rtf1 a}");
  CHECK(TerminatedRichText("{\\rtf1 a", 8191) == "{\\rtf1 a}");
  const std::string full(8191, 'x');
  const std::string closed = TerminatedRichText(full, 8191);
  // There is no room to append, so the brace takes the place of the last character.
  CHECK(closed.size() == 8191);
  CHECK(closed.back() == '}');
}

TEST_CASE("a dialog's text gets its elements' values; an open '<' keeps the rest as it is") {
  Loads loads;
  CaptionValues values("C:\\p\\IMG_1.jpg", {5, 3, 2007}, loads.Loader());
  CHECK(ExpandElementTokens("(c) <%FILENAME>, <%currDate> <%none>", values) ==
        "(c) IMG_1.jpg, 05.03.2007 <%none>");
  // The stray '<' ends the replacing here, whereas ExpandPlaceholders passes over one and still
  // expands the token behind it.
  CHECK(ExpandElementTokens("<%fileName> a<b <%fileName>", values) == "IMG_1.jpg a<b <%fileName>");
  CHECK(ExpandElementTokens("plain", values) == "plain");
  CHECK(ExpandElementTokens("", values).empty());
}
