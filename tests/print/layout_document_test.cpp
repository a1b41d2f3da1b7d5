/*
 * Sends a layout through its XML text and through real files, and plans the export of its
 * pictures. Writing takes the layout with an optional list of sources and their copies; reading
 * rebuilds it from the text, a starting grid and a folder for bare picture names. An export is
 * planned first, and the plan's two lists are then handed to the writer so that the document names
 * the copies. Failures come back as status codes, which tell a damaged file from a foreign or a
 * missing one.
 */
#include "print/documents/layout_document.h"

#include <doctest/doctest.h>

#include "core/scratch_folder.h"
#include "print/documents/picture_export.h"

using namespace vq;

namespace {

PlacedImageState Picture(std::int16_t page, std::string path) {
  PlacedImageState p;
  p.page = page;
  p.base.path = std::move(path);
  p.base.isPicture = 1;
  p.originId = p.base.path;
  p.positionMm = {10, 20, 30, 40};
  return p;
}

// Holds one of each thing the file must carry: a turned picture with a border and a text block, a
// text box and a second picture on page 2. The rich text of the box lacks its closing brace on
// purpose, so that the writer has something to close.
LayoutPages TwoPages() {
  LayoutPages c;
  c.pageCount = 2;
  c.currentPage = 2;
  PlacedImageState a = Picture(1, "C:\\Photos\\a.jpg");
  a.frames[2] = {1, 15, -30, 1, 2, 3};
  a.blocks[1].SetRichText("{\\rtf1 over <%fileName>}");
  a.blocks[1].alignment = TextAlignment::kRight;
  a.base.angle = 90;
  PlacedImageState text;
  text.page = 2;
  text.freeText = 1;
  text.blocks[0].SetRichText("{\\rtf1\\b bold");
  c.items = {a, text, Picture(2, "C:\\Photos\\b.tiff")};
  c.guides = {{1, 1, 2, 50.0}};
  c.grid.red = 1;
  return c;
}

// The value written for the first element of that name.
std::string ValueOf(const std::string& text, const std::string& name) {
  // The 2 added to the name's length below stands for the angle brackets. The value ends at a line
  // break or at the next tag, so an element with both a value and children gives just its own
  // value.
  std::size_t at = text.find("<" + name + ">");
  if (at == std::string::npos) return "(none)";
  at = text.find_first_not_of(" \t\r\n", at + name.size() + 2);
  return text.substr(at, text.find_first_of("\r\n<", at) - at);
}

}  // namespace

TEST_CASE("a layout goes through its file and comes back whole") {
  // With both lists empty and the last argument false, pictures keep their full paths.
  const auto text = LayoutDocumentText(TwoPages(), {}, {}, false);
  REQUIRE(text);
  CHECK(ValueOf(*text, "Grid_Color_R") == "TRUE");
  CHECK(ValueOf(*text, "Grid_Color_G") == "FALSE");
  CHECK(ValueOf(*text, "Active_Frame") == "2.00");
  const auto back = ReadLayoutDocumentText(*text, PrintGrid{}, "");
  REQUIRE(back);
  CHECK(back->pageCount == 2);
  CHECK(back->currentPage == 2);
  REQUIRE(back->items.size() == 3);
  const PlacedImageState& a = back->items[0];
  CHECK(a.page == 1);
  CHECK(a.base.path == "C:\\Photos\\a.jpg");
  CHECK(a.positionMm.height == 40);
  CHECK(a.base.angle == 90);  // no quarter turn added on top
  CHECK(a.frames[2].distance == -30);
  CHECK(a.frames[2].size == 15);
  CHECK(a.blocks[1].richText == "{\\rtf1 over <%fileName>}");
  CHECK(a.blocks[1].alignment == TextAlignment::kRight);
  const PlacedImageState& box = back->items[1];
  CHECK(box.page == 2);
  CHECK(box.blocks[0].richText == "{\\rtf1\\b bold}");  // closed on writing
  CHECK(box.base.path.empty());
  CHECK(back->items[2].page == 2);
  REQUIRE(back->guides.size() == 1);
  CHECK(back->grid.red == 1);
}

TEST_CASE("a damaged or foreign file is refused before anything is taken from it") {
  const auto text = LayoutDocumentText(TwoPages(), {}, {}, false);
  REQUIRE(text);
  // Half a document is not well-formed and counts as bad data, while the next text is sound XML
  // with another root and counts as unsupported.
  CHECK(ReadLayoutDocumentText(text->substr(0, text->size() / 2), PrintGrid{}, "")
            .GetStatus()
            .Code() == StatusCode::BadData);
  CHECK(ReadLayoutDocumentText("<Template><Template_Data/></Template>", PrintGrid{}, "")
            .GetStatus()
            .Code() == StatusCode::Unsupported);
  CHECK(ReadLayoutDocumentText("", PrintGrid{}, "").GetStatus().Code() == StatusCode::BadData);
}

TEST_CASE("page numbers, modes and the active page are kept to what the document holds") {
  // Four page elements give a page count of 4, and the other numbers are measured against it: the
  // active page 9 comes down to 4, and a guide on page 5 or 0 is dropped.
  const auto read = ReadLayoutDocumentText(
      "<PrintDialog><Active_Frame>9</Active_Frame>"
      "<Print_Page>2<Frame_on_Page>1<isFreeText>TRUE</isFreeText><Frame_Text>"
      "<Text_Placement>77</Text_Placement><Text_Orientierung><Rotate>-1</Rotate>"
      "</Text_Orientierung></Frame_Text><Frame_Picture><Picture_Name>C:\\x.jpg</Picture_Name>"
      "</Frame_Picture></Frame_on_Page></Print_Page>"
      "<Print_Page>1<Frame_on_Page>1</Frame_on_Page></Print_Page>"
      "<Print_Page>0<Frame_on_Page>1</Frame_on_Page></Print_Page>"
      "<Print_Page>60000<Frame_on_Page>1</Frame_on_Page></Print_Page>"
      "<Guides><Guide_Data><PageId>4</PageId></Guide_Data><Guide_Data><PageId>5</PageId>"
      "</Guide_Data><Guide_Data><PageId>0</PageId></Guide_Data></Guides></PrintDialog>",
      PrintGrid{}, "");
  REQUIRE(read);
  REQUIRE(read->items.size() == 4);
  CHECK(read->items[0].page == 2);  // the number above it, not its place
  CHECK(read->items[1].page == 1);
  CHECK(read->items[2].page == 3);  // no page 0: its place
  CHECK(read->items[3].page == 4);  // no such page: its place
  CHECK(read->currentPage == 4);
  CHECK(read->items[0].blocks[0].placement == TextPlacement::kBelow);
  // The rotation -1 wraps to 3 quarter turns, while the unknown placement 77 falls back to below.
  CHECK(read->items[0].blocks[0].quarterTurns == 3);
  CHECK(read->items[0].base.path.empty());  // a text box names no picture
  REQUIRE(read->guides.size() == 1);
  CHECK(read->guides[0].page == 4);

  const auto empty = ReadLayoutDocumentText("<PrintDialog></PrintDialog>", PrintGrid{}, "");
  REQUIRE(empty);
  CHECK(empty->pageCount == 1);  // a layout keeps one page
  CHECK(empty->currentPage == 1);
  CHECK(empty->items.empty());
}

TEST_CASE("an export copies each picture once under its own extension, never over a source") {
  LayoutPages c = TwoPages();
  c.items.push_back(Picture(2, "C:\\Photos\\a.jpg"));  // placed twice: copied once
  const PictureExportPlan plan = PlanPictureExport(c, "E:\\Out\\");
  REQUIRE(plan.sources.size() == 2);
  CHECK(plan.copies[0] == "E:\\Out\\PictureExport_00000000.jpg");
  CHECK(plan.copies[1] == "E:\\Out\\PictureExport_00010001.tiff");
  // The two numbers fill four digits each, counted as given. The dot in the folder name x.y is not
  // taken for an extension, so the copy has none either.
  CHECK(PictureExportName(1, 2, "C:\\x.y\\noext") == "PictureExport_00010002");

  const auto text = LayoutDocumentText(c, plan.sources, plan.copies, true);
  REQUIRE(text);
  CHECK(text->find("PictureExport_00010001.tiff") != std::string::npos);
  CHECK(text->find("E:\\Out") == std::string::npos);  // file names only
  const auto moved = ReadLayoutDocumentText(*text, PrintGrid{}, "F:\\Moved\\");
  REQUIRE(moved);
  // The second placement of a.jpg points to the same copy as the first, and the folder given to
  // the reader is put before the bare name.
  CHECK(moved->items[3].base.path == "F:\\Moved\\PictureExport_00000000.jpg");

  // A loaded export whose pictures changed places, exported into its own folder again:
  // each one's new name is the other's file.
  LayoutPages again;
  again.pageCount = 1;
  again.items = {Picture(1, "F:\\Moved\\PictureExport_00000001.jpg"),
                 Picture(1, "F:\\Moved\\PictureExport_00000000.jpg")};
  // The folder is spelt in lower case while the sources are not, so clashes must be found
  // regardless of case. Item 0 would become PictureExport_00000000.jpg, which is the source of
  // item 1; copying there would destroy that picture before it is read, so the name gets the
  // suffix _1.
  const PictureExportPlan replan = PlanPictureExport(again, "f:\\moved\\");
  REQUIRE(replan.copies.size() == 2);
  CHECK(replan.copies[0] == "f:\\moved\\PictureExport_00000000_1.jpg");
  CHECK(replan.copies[1] == "f:\\moved\\PictureExport_00000001_1.jpg");
  CHECK(replan.needsCopy[0]);
  // A picture already under its own export name is not copied onto itself.
  const PictureExportPlan same = PlanPictureExport(
      LayoutPages{{Picture(1, "F:\\Moved\\PictureExport_00000000.jpg")}, 1, 1, {}, {}},
      "F:\\Moved\\");
  // Source and target are one file here, so the name stays without a suffix and the copy is
  // skipped.
  CHECK_FALSE(same.needsCopy[0]);

  std::vector<std::string> copied;
  // The copying is passed in as a function, so no real file is touched. Its false for the tiff
  // turns into WriteFailed for the whole run.
  CHECK(RunPictureExport(plan, [&](const std::string& from, const std::string&) {
          copied.push_back(from);
          return from.find("tiff") == std::string::npos;
        }).Code() == StatusCode::WriteFailed);
  CHECK(copied.size() == 2);  // the rest is still copied
}

TEST_CASE("a layout file is saved aside and loaded whole, a failure changing nothing") {
  test::ScratchFolder folder;
  const std::string path = folder.File("layout.xml");
  REQUIRE(SaveLayoutDocumentFile(path, TwoPages()).IsOk());
  const auto loaded = LoadLayoutDocumentFile(path, PrintGrid{});
  REQUIRE(loaded);
  CHECK(loaded->items.size() == 3);

  // The bytes are kept to prove that the two failing saves below leave the existing file as it
  // was.
  const std::vector<unsigned char> before = test::ReadWholeFile(path);
  CHECK_FALSE(SaveLayoutDocumentFile(folder.File("missing/layout.xml"), TwoPages()).IsOk());
  LayoutPages unexported = TwoPages();
  // Asking for bare file names without a list of copies fails, because the pictures have no
  // exported name to write.
  CHECK(SaveLayoutDocumentFile(path, unexported, {}, {}, true).Code() == StatusCode::NotFound);
  CHECK(test::ReadWholeFile(path) == before);  // the old file stays

  // The first 300 bytes leave the document cut off in the middle.
  test::WriteWholeFile(path, std::vector<unsigned char>(before.begin(), before.begin() + 300));
  CHECK(LoadLayoutDocumentFile(path, PrintGrid{}).GetStatus().Code() == StatusCode::BadData);
  CHECK(LoadLayoutDocumentFile(folder.File("none.xml"), PrintGrid{}).GetStatus().Code() ==
        StatusCode::NotFound);

  // An export's pictures are found in the folder the file is in.
  const PictureExportPlan plan = PlanPictureExport(TwoPages(), "E:\\Out\\");
  REQUIRE(SaveLayoutDocumentFile(path, TwoPages(), plan.sources, plan.copies, true).IsOk());
  const auto exported = LoadLayoutDocumentFile(path, PrintGrid{});
  REQUIRE(exported);
  // The planned folder E:\Out plays no part on loading. No picture was copied here either: loading
  // builds the path without needing the picture to exist.
  CHECK(exported->items[0].base.path == folder.Folder() + "PictureExport_00000000.jpg");
}
