/*
 * Checks the XML documents for the current image, the hot folders and the templates by writing a
 * record, turning the document into text, parsing that text and reading it back. Records start
 * zeroed and are compared bytewise, so a field lost on the way shows up even if no line names it.
 * Hand-made or altered documents then cover what the readers refuse, limit or read differently by
 * version.
 */
#include <doctest/doctest.h>

#include <cstring>
#include <memory>
#include <string>

#include "prefs/current_image_document.h"
#include "prefs/hot_folder_document.h"
#include "prefs/template_document.h"

namespace vq {
namespace {

// Passing through text means that number formatting and escaping are tested along with the tree.
// The fixed empty time keeps the clock out of the output.
std::unique_ptr<PrefXmlDocument> Reparsed(const PrefXmlDocument& written) {
  auto document = std::make_unique<PrefXmlDocument>();
  CHECK(document->ParseXmlText(written.Serialize(DocumentTime{})).IsOk());
  return document;
}

TEST_CASE("current image: round trip, and only version 1 is taken") {
  // Zeroed so that the bytes after each string, which the memcmp below includes, are equal on both
  // sides.
  CurrentImageInfo info{};
  std::strcpy(info.imagePath, "C:\\Pics\\a.tif");
  info.inputProfileKind = 2;
  std::strcpy(info.internalProfilePath, "C:\\Colour\\w.icm");
  PrefXmlDocument written;
  REQUIRE(WriteCurrentImageDocument(written, &info).IsOk());
  CHECK(written.Root().Child(0).FindChild("CurrentImage_inputColormatch")->ChildCount() == 2);

  CurrentImageInfo back{};
  (void)ReadCurrentImageDocument(*Reparsed(written), back);
  CHECK(std::memcmp(&back, &info, sizeof info) == 0);

  PrefXmlDocument v2;
  (void)v2.ParseXmlText(
      "<CurrentImage><CurrentImage_Data><CurrentImage_VersionId>2"
      "</CurrentImage_VersionId><CurrentImage_imagePath>x</CurrentImage_imagePath>"
      "</CurrentImage_Data></CurrentImage>");
  (void)ReadCurrentImageDocument(v2, back);
  // The refused version 2 document leaves the output record untouched, so the path from the first
  // read is still there and not "x".
  CHECK(std::string(back.imagePath) == info.imagePath);
}

TEST_CASE("hot folders: entries follow the count, which is bounded") {
  HotFolderRecord records[2]{};
  std::strcpy(records[0].name, "In");
  std::strcpy(records[1].outputFolder, "D:\\Out\\");
  records[1].jpegQuality = 90;
  records[1].jpeg2000Ratio = -3;
  records[1].isActive = 1;
  PrefXmlDocument written;
  (void)WriteHotFolderDocument(written, records, 2);
  // The reparsed document is a temporary that ends with this statement; the result holds its own
  // records.
  const auto back = ReadHotFolderDocument(*Reparsed(written));
  REQUIRE(back.size() == 2);
  CHECK(std::memcmp(back.data(), records, sizeof records) == 0);

  const std::string entry = "<HotFolder_Entry><name>E</name></HotFolder_Entry>";
  PrefXmlDocument d;
  (void)d.ParseXmlText("<TintdepotPreferences>" + entry + "<HotFolder_count>2</HotFolder_count>" +
                       entry + entry + "</TintdepotPreferences>");
  const auto mixed = ReadHotFolderDocument(d);
  // Three entries meet a count of 2, one of them placed before the count. The list gets the
  // counted size, and entries are not packed from the front: record 0 stays empty and record 1 is
  // filled.
  REQUIRE(mixed.size() == 2);
  CHECK(mixed[0].name[0] == '\0');
  CHECK(std::string(mixed[1].name) == "E");

  (void)d.ParseXmlText(
      "<TintdepotPreferences><HotFolder_count>2000000000</HotFolder_count>"
      "</TintdepotPreferences>");
  // The size follows the limit even without a single entry, so a huge count cannot lead to a huge
  // allocation.
  CHECK(ReadHotFolderDocument(d).size() == static_cast<std::size_t>(kMaxHotFolders));
  (void)d.ParseXmlText("<Other><HotFolder_count>2</HotFolder_count></Other>");
  CHECK(ReadHotFolderDocument(d).empty());
}

// Builds elements that differ only in boxX, which makes a mix-up of their order visible. Both box
// sizes are non-zero because the reader refuses an element without height.
TemplateRecord SampleTemplate(int elements) {
  TemplateRecord t{};
  std::strcpy(t.nameStr, "Two up");
  t.type = 3;
  t.paperWidth = 2100;
  t.paperHeight = 2970;
  for (int i = 0; i < elements; ++i) {
    TemplateItem e{};
    e.boxX = i;
    e.boxH = 10.5;
    e.boxV = 20.25;
    e.eleType = 2;
    std::strcpy(e.eleFontStyle, "Arial;12");
    e.frames[4].on = 1;
    e.frames[4].size = 3;
    e.frames[4].red = 65535;
    t.elements.push_back(e);
  }
  return t;
}

TEST_CASE("templates: round trip, limits and validity") {
  const TemplateRecord t = SampleTemplate(2);
  PrefXmlDocument written;
  (void)WriteTemplateDocument(written, t);
  const auto back = ReadTemplateDocument(*Reparsed(written));
  REQUIRE(back.has_value());
  CHECK(std::string(back->nameStr) == "Two up");
  REQUIRE(back->elements.size() == 2);
  CHECK(std::memcmp(&back->elements[1], &t.elements[1], sizeof(TemplateItem)) == 0);

  PrefXmlDocument many;
  (void)WriteTemplateDocument(many, SampleTemplate(130));
  // Of the 130 written elements the surplus is dropped; the template itself is still accepted.
  CHECK(ReadTemplateDocument(*Reparsed(many))->elements.size() == kMaxTemplateElements);

  TemplateRecord flat = SampleTemplate(1);
  // One element with a zero boxV is enough to refuse the whole template.
  flat.elements[0].boxV = 0;
  PrefXmlDocument rejected;
  (void)WriteTemplateDocument(rejected, flat);
  CHECK(!ReadTemplateDocument(*Reparsed(rejected)).has_value());

  auto old = Reparsed(written);
  // The reference points into the tree owned by old, so the edits below change what the next reads
  // see. It relies on the version being the first child of the data element.
  XmlElement& version = old->Root().Child(0).Child(0);
  version.SetValueText("1");
  const auto first = ReadTemplateDocument(*old);
  REQUIRE(first.has_value());
  // Under version 1 the stored type 2 is read as 1 and the font style stays empty, although both
  // are present in the text.
  CHECK(first->elements[0].eleType == 1);
  CHECK(first->elements[0].eleFontStyle[0] == '\0');
  version.SetValueText("3");
  // Versions above 2 are refused outright.
  CHECK(!ReadTemplateDocument(*old).has_value());
}

}  // namespace
}  // namespace vq
