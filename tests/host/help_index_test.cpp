/*
 * Builds help indexes from XML text held in memory and checks what can be found, linked and
 * offered from them. IndexOf parses a text and reads the named sections into a HelpIndex. The
 * lookup and menu cases share the sample kIndex but read different sections of it. Requests made
 * by InitHelpLink go through BuildHelpMenuItems with the index and the Label lookup, and the
 * resulting items are compared by label and by key. The last case works without an index, on a
 * list of HelpChoice values.
 */
#include "host/help_index.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

// Sections are read in the order given, which lets a later one replace a key of an earlier one. A
// text that does not parse ends the test case here, before an empty index could make the checks
// misleading.
HelpIndex IndexOf(const char* xml, std::initializer_list<const char*> sections) {
  PrefXmlDocument document;
  REQUIRE(document.ParseXmlText(xml).IsOk());
  HelpIndex index;
  for (const char* section : sections) index.ReadSection(document, section);
  return index;
}

// The entries differ on purpose: MovieMain has a simple partner, MovieGRX4Simple has no full one,
// GuideGuide carries its own link, and MovieUSM stands in both sections.
constexpr char kIndex[] = R"(<?xml version="1.0"?>
<HelpPathList>
  <default>
    <MovieMain>main.mov</MovieMain>
    <MovieMainSimple>main_simple.mov</MovieMainSimple>
    <GuideGuide>quick.pdf<Link>https://example.org/quick</Link></GuideGuide>
    <MovieUSM>usm.mov</MovieUSM>
    <OnlySimple>none</OnlySimple>
    <MovieGRX4Simple>grey_simple.mov</MovieGRX4Simple>
  </default>
  <ABC>
    <MovieUSM>usm_abc.mov</MovieUSM>
  </ABC>
</HelpPathList>
)";

std::vector<std::string> Labels(const std::vector<HelpMenuItem>& items) {
  std::vector<std::string> labels;
  for (const HelpMenuItem& item : items) labels.push_back(item.label);
  return labels;
}

// Only 598 has a text. Any other id looked up for an offered item would put "?" among the compared
// labels.
std::string Label(std::int32_t id) { return id == 598 ? "Unsharp Mask (movie)" : "?"; }

}  // namespace

TEST_CASE("the index reads sections regardless of case, keys exactly, later entries winning") {
  const HelpIndex index = IndexOf(kIndex, {"DEFAULT", "abc"});
  REQUIRE(index.Find("MovieMain"));
  CHECK(index.Find("MovieMain")->fileName == "main.mov");
  CHECK(index.Find("MovieMain")->link.empty());
  CHECK(index.Find("moviemain") == nullptr);
  CHECK(index.Find("GuideGuide")->link == "https://example.org/quick");
  CHECK(index.Find("MovieUSM")->fileName == "usm_abc.mov");

  // Section and key match here, but the root element is not HelpPathList, so nothing is taken.
  const HelpIndex foreign =
      IndexOf("<Other><DEFAULT><MovieMain>x.mov</MovieMain></DEFAULT></Other>", {"DEFAULT"});
  CHECK_FALSE(foreign.Contains("MovieMain"));

  CHECK(EditionIndexName("Docs.xml", "ABC") == "DocsABC.xml");
  // An entry's own link wins over the base address. Without one, the folder follows the type asked
  // for and not the key: MovieMain asked for as a guide gives /guide/main.mov.
  CHECK(BuildHelpLink(*index.Find("GuideGuide"), HelpType::Guide, "https://maker") ==
        "https://example.org/quick");
  CHECK(BuildHelpLink(*index.Find("MovieMain"), HelpType::Movie, "https://maker") ==
        "https://maker/movie/main.mov");
  CHECK(BuildHelpLink(*index.Find("MovieMain"), HelpType::Guide, "https://maker") ==
        "https://maker/guide/main.mov");
}

TEST_CASE("help menus offer what the index holds") {
  const HelpIndex index = IndexOf(kIndex, {"DEFAULT"});
  struct Row {
    std::vector<HelpLink> links;
    std::vector<std::string> labels;
    std::vector<std::string> keys;
  };
  const Row rows[] = {
      // A guide and a movie, no labels: told apart by their kind.
      {{InitHelpLink(HelpType::Guide, "GuideGuide", 0, 0, true),
        InitHelpLink(HelpType::Movie, "MovieUSM", 0, 0, true)},
       {" PDF", " Movie"},
       {"GuideGuide", "MovieUSM"}},
      // Both versions of one movie.
      {{InitHelpLink(HelpType::Movie, "MovieMain", 0, 0, true)},
       {" Advanced", " Simple"},
       {"MovieMain", "MovieMainSimple"}},
      // Only the simple version: one item, opened without a menu.
      {{InitHelpLink(HelpType::Movie, "MovieGRX4", 0, 0, true)}, {" Simple"}, {"MovieGRX4Simple"}},
      // A label, and a movie the index does not know.
      {{InitHelpLink(HelpType::Movie, "MovieUSM", 0, 598, true),
        InitHelpLink(HelpType::Movie, "MovieDescreening", 0, 671, true)},
       {"Unsharp Mask (movie)"},
       {"MovieUSM"}},
      // Without variants a request is offered whatever the index holds.
      {{InitHelpLink(HelpType::Guide, "Missing", 0, 0, false)}, {""}, {"Missing"}},
      // Nothing known: no item, and the caller shows where to get the file.
      {{InitHelpLink(HelpType::Movie, "Missing", 0, 0, true)}, {}, {}},
  };
  for (const Row& row : rows) {
    const auto items = BuildHelpMenuItems(row.links, index, Label);
    CHECK(Labels(items) == row.labels);
    // The key can differ from the one requested: MovieGRX4 comes back as MovieGRX4Simple.
    std::vector<std::string> keys;
    for (const HelpMenuItem& item : items) keys.push_back(item.link.key);
    CHECK(keys == row.keys);
  }
}

TEST_CASE("choices are offered when installed or always, and open as one request") {
  const std::vector<HelpChoice> choices = {
      {HelpType::Movie, false, "MovieEnhPrintDialog", 0, 594},
      {HelpType::Guide, true, "GuideEnhPrintDialog", 0, 596},
      {HelpType::None, false, "Nothing", 0, 0},
  };
  // With nothing installed, only the choice flagged true remains.
  const auto none = OfferedHelpChoices(choices, [](const HelpChoice&) { return false; });
  REQUIRE(none.size() == 1);
  CHECK(none[0].key == "GuideEnhPrintDialog");
  // The movie passes the predicate and the guide its flag, which makes two; the None entry has
  // neither.
  const auto installed =
      OfferedHelpChoices(choices, [](const HelpChoice& c) { return c.type == HelpType::Movie; });
  CHECK(installed.size() == 2);

  const HelpLink movie = HelpLinkForChoice(choices[0]);
  CHECK(movie.labelId == 594);
  CHECK(movie.variants);
  CHECK(HelpLinkForChoice(choices[1]).labelId == 0);  // a guide opens without its label
}
