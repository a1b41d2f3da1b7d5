/*
 * Exercises the template store on a folder held in memory, whose files, hidden names and failing
 * writes each test sets directly. Open puts the built-ins into folders that hold no templates and
 * lists the result, while Rescan lists what is there without adding built-ins. The helpers turn a
 * small record into the text of a template file, so that a scan meets real documents. Templates
 * are looked up by their path relative to the templates folder, or by a number that starts at 1.
 */
#include "print/templates/template_store.h"

#include <doctest/doctest.h>

#include "memory_template_folder.h"

using namespace vq;
using vq::test::MemoryTemplateFolder;

namespace {

std::string TemplateText(const TemplateRecord& record) {
  PrefXmlDocument document;
  (void)WriteTemplateDocument(document, record);
  return document.Serialize(DocumentTime{});
}

// One 50 x 50 mm frame on A4 paper. The name given here is the one stored inside the file, which
// need not match the file's own name.
TemplateRecord OneFrame(const char* name) {
  return ConvertLayoutElements(
      name, 0, 1, 210, 297, std::initializer_list<LayoutElement>{{10, 10, 50, 50, 0, 1, "Text"}});
}

}  // namespace

TEST_CASE("the first opening writes the 26 built-in templates into their folders") {
  MemoryTemplateFolder disk;
  PrintTemplateStore store(disk);
  REQUIRE(store.Open({}).IsOk());
  CHECK(store.Count() == 26);
  // The four folders add up to the total: 7 + 9 + 5 + 5 = 26.
  CHECK(store.CountTemplateFiles("Image-Text Layouts") == 7);
  CHECK(store.CountTemplateFiles("Basic Layouts") == 9);
  CHECK(store.CountTemplateFiles("Generate Photo Sizes\\Portrait") == 5);
  CHECK(store.CountTemplateFiles("Generate Photo Sizes\\Landscape") == 5);
  // The folder for the user's own templates is made even though no built-in goes into it.
  CHECK(disk.folders.count("Userdefined") == 1);

  // The name with two blanks is kept; a name with a slash keeps it inside the file only.
  CHECK(store.Contains("Generate Photo Sizes\\Portrait\\13x18  cm.xml"));
  const PrintTemplate* photo =
      store.FindByName("Generate Photo Sizes\\Portrait\\10x15 cm - 4x6 inch.xml");
  REQUIRE(photo != nullptr);
  CHECK(photo->Name() == "10x15 cm / 4x6 inch");
  CHECK(photo->Kind() == TemplateKind::kFixedSize);
  // A fixed-size frame has its size in millimetres whatever the paper, so an empty paper is enough
  // to ask for it.
  const auto frame = photo->GetItem(0, TemplatePaper{});
  REQUIRE(frame);
  CHECK(frame->boxH == 100);
  CHECK(frame->boxV == 150);

  const PrintTemplate* captioned = store.FindByName("Image-Text Layouts\\3 Images Zig-Zag.xml");
  REQUIRE(captioned != nullptr);
  REQUIRE(captioned->ItemCount() == 6);
  // Items are counted from 0, so 5 is the last of the six.
  const auto caption = captioned->GetItem(5, TemplatePaper{});
  CHECK(caption->eleType == kTextElement);
  CHECK(caption->boxX == 110);
  CHECK(caption->boxY == 280);
  CHECK(std::string(caption->eleFontStyle) == "Text");
  CHECK(caption->frames[0].red == 50000);
  const TemplatePaper a4{210, 297, {5, 5, 200, 287}, false, 0, 0};
  // The printable area is 200 x 287 mm: two prints of 90 mm fit across and two of 130 mm down,
  // which makes 4. A template without a fixed size counts 0, as the next check shows.
  CHECK(store.CountFixedSizeCopies("Generate Photo Sizes\\Portrait\\9x13 cm.xml", a4) == 4);
  CHECK(store.CountFixedSizeCopies("Basic Layouts\\2 Images.xml", a4) == 0);
  CHECK(store.KindOf("Basic Layouts\\2 Images.xml") == TemplateKind::kRelativeToPaper);
  CHECK(store.KindOf("Basic Layouts\\none.xml") == TemplateKind::kNone);
  CHECK(store.FindByName("image-text layouts\\3 Images Zig-Zag.xml") == nullptr);  // byte for byte
}

TEST_CASE("built-ins never overwrite the user's files and come back to an emptied folder") {
  MemoryTemplateFolder disk;
  disk.folders.insert("Basic Layouts");
  disk.files["Basic Layouts\\Mine.xml"] = TemplateText(OneFrame("Mine"));
  PrintTemplateStore store(disk);
  REQUIRE(store.Open({}).IsOk());
  // One file of the user's is enough to keep all nine built-ins out of this folder.
  CHECK(store.CountTemplateFiles("Basic Layouts") == 1);
  // 26 - 9 built-ins + 1 of the user's = 18.
  CHECK(store.Count() == 18);

  // Deletes from the last number down, because removing a template moves the later ones up.
  // Counting upwards would skip some and run past the end.
  for (std::size_t n = 5; n >= 1; --n)
    REQUIRE(store.DeleteTemplateFile(*store.TemplateFileName(n, "Generate Photo Sizes\\Portrait"))
                .IsOk());
  CHECK(store.CountTemplateFiles("Generate Photo Sizes\\Portrait") == 0);
  // The folder is empty now, so opening again writes its built-ins anew.
  REQUIRE(store.Open({}).IsOk());
  CHECK(store.TemplateFileName(1, "Generate Photo Sizes\\Portrait") ==
        "Generate Photo Sizes\\Portrait\\10x15 cm - 4x6 inch.xml");  // the listing's order
  CHECK(store.Contains("Generate Photo Sizes\\Portrait\\13x18  cm.xml"));

  // The string table's texts name the built-ins.
  MemoryTemplateFolder translated;
  PrintTemplateStore other(translated);
  // Only id 65 gets a text here; it becomes both the file's name and the name inside the template.
  REQUIRE(
      other.Open([](std::uint16_t id) { return id == 65 ? std::string("Stern") : std::string(); })
          .IsOk());
  CHECK(other.Contains("Basic Layouts\\Stern.xml"));
  CHECK(other.FindByName("Basic Layouts\\Stern.xml")->Name() == "Stern");
}

TEST_CASE("a scan skips hidden and unreadable files and ends in a folder loop") {
  MemoryTemplateFolder disk;
  disk.folders.insert("Userdefined");
  // The extension counts in any letter case, and the name is kept as it is on disk.
  disk.files["Userdefined\\Good.XML"] = TemplateText(OneFrame("Good"));
  disk.files["Userdefined\\Hidden.xml"] = TemplateText(OneFrame("Hidden"));
  disk.hidden.insert("Userdefined\\Hidden.xml");
  disk.files["Userdefined\\Broken.xml"] = "<Template><Template_Data>";
  TemplateRecord flat = OneFrame("Flat");
  // A frame without height makes the whole template unusable, so the scan leaves it out.
  flat.elements[0].boxV = 0;
  disk.files["Userdefined\\Flat.xml"] = TemplateText(flat);
  disk.files["Userdefined\\Other.xml"] = "<PrintDialog></PrintDialog>";
  disk.files["Userdefined\\Good.xml.bak"] = TemplateText(OneFrame("Backup"));
  PrintTemplateStore store(disk);
  store.Rescan();
  // Of the six files only the first is a visible, readable template with the right extension.
  REQUIRE(store.Count() == 1);
  CHECK(store.At(1)->RelativeName() == "Userdefined\\Good.XML");
  CHECK(store.At(2) == nullptr);

  // A folder whose listing holds itself again, as a link back up the tree would.
  struct Loop : MemoryTemplateFolder {
    // Answers the same for any path, so each level seems to hold another folder and one template.
    std::vector<TemplateFolderEntry> List(const std::string&) const override {
      return {{"again", true, false, false}, {"t.xml", false, false, false}};
    }
    std::optional<std::string> ReadFile(const std::string&) const override {
      return TemplateText(OneFrame("t"));
    }
  } loop;
  PrintTemplateStore looping(loop);
  looping.Rescan();
  // Levels 0 to the depth limit each add one t.xml, hence the one extra.
  CHECK(looping.Count() == kMaxTemplateFolderDepth + 1);

  struct Linked : Loop {
    std::vector<TemplateFolderEntry> List(const std::string&) const override {
      // The last flag marks the folder as a link. The scan does not enter it, so only the top
      // level's template is counted.
      return {{"again", true, false, true}, {"t.xml", false, false, false}};
    }
  } linked;
  PrintTemplateStore withLink(linked);
  withLink.Rescan();
  CHECK(withLink.Count() == 1);
}

TEST_CASE("template files and names") {
  CHECK(IsTemplateFile("a.xml"));
  CHECK(IsTemplateFile("A.XmL"));
  CHECK_FALSE(IsTemplateFile("a.xml.bak"));
  // Without the dot this is a bare name, not an extension.
  CHECK_FALSE(IsTemplateFile("xml"));
  CHECK_FALSE(IsTemplateFile("a.xmlx"));

  // A name the user types is a plain file name inside its folder.
  CHECK(TemplateFilePath("Userdefined", "..\\..\\Windows\\x") ==
        "Userdefined\\..-..-Windows-x.xml");
  CHECK(TemplateFilePath("Userdefined", "a:b*c?") == "Userdefined\\a-b-c-.xml");
  // A name that is only dots or blanks leaves nothing usable and is refused, whereas single
  // forbidden characters become dashes.
  CHECK(TemplateFilePath("Userdefined", "..") == std::nullopt);
  CHECK(TemplateFilePath("Userdefined", "  ") == std::nullopt);
  CHECK(RelativeFolderPath("Generate Photo Sizes/Portrait") == "Generate Photo Sizes\\Portrait");

  // The label drops the extension and adds the number of copies only when there are any.
  CHECK(TemplateTreeLabel("9x13 cm.xml", 4) == "9x13 cm (4)");
  CHECK(TemplateTreeLabel("2 Images.xml", 0) == "2 Images");
  CHECK(TemplateChoiceFor(TemplateKind::kRelativeToPaper, "Userdefined\\a.xml").deletable);
  CHECK(TemplateChoiceFor(TemplateKind::kRelativeToPaper, "Userdefined\\a.xml").fitToPaper);
  CHECK_FALSE(TemplateChoiceFor(TemplateKind::kFixedSize, "Basic Layouts\\a.xml").deletable);
  // A fixed-size template is not fitted to the paper even when it is the user's own.
  CHECK_FALSE(TemplateChoiceFor(TemplateKind::kFixedSize, "Userdefined\\a.xml").fitToPaper);

  // The root is matched without regard to letter case, but the rest keeps its spelling. A path
  // outside the root has no relative name.
  CHECK(RelativeTemplateName("c:\\data\\templates\\Userdefined\\a.xml", "C:\\Data\\Templates\\") ==
        "Userdefined\\a.xml");
  CHECK(RelativeTemplateName("D:\\elsewhere\\a.xml", "C:\\Data\\Templates\\") == std::nullopt);
}

TEST_CASE("a failed save is reported and a saved record reads back") {
  MemoryTemplateFolder disk;
  PrintTemplateStore store(disk);
  disk.failWrites = true;
  CHECK(store.SaveRecord(OneFrame("x"), "Userdefined\\x.xml").Code() == StatusCode::WriteFailed);
  // On an empty disk Open has to write the built-ins, so a failing write shows in its status.
  CHECK(store.Open({}).Code() == StatusCode::WriteFailed);
  disk.failWrites = false;
  REQUIRE(store.SaveRecord(OneFrame("x"), "Userdefined\\x.xml").IsOk());
  const auto back = store.LoadTemplateFile("Userdefined\\x.xml");
  REQUIRE(back);
  CHECK(std::string(back->nameStr) == "x");
  CHECK(back->elements.size() == 1);
  CHECK(store.LoadTemplateFile("Userdefined\\missing.xml") == std::nullopt);

  // Saving under a name the store holds replaces its template instead of adding a second.
  const std::size_t count = store.Count();
  // Two saves under one name raise the count by one, and the later record wins.
  REQUIRE(store.SaveTemplate(OneFrame("first"), "Userdefined\\mine.xml").IsOk());
  REQUIRE(store.SaveTemplate(OneFrame("second"), "Userdefined\\mine.xml").IsOk());
  CHECK(store.Count() == count + 1);
  CHECK(store.FindByName("Userdefined\\mine.xml")->Name() == "second");
  disk.failWrites = true;
  CHECK_FALSE(store.SaveTemplate(OneFrame("third"), "Userdefined\\mine.xml").IsOk());
  // A save that fails must leave the template in memory as it was, so the list still agrees with
  // the disk.
  CHECK(store.FindByName("Userdefined\\mine.xml")->Name() == "second");
}
