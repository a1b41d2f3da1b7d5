/*
 * Sends a print layout through its preference XML: a layout built in memory is written to a
 * document, serialized, parsed again as text and compared field by field. Going through text also
 * covers escaping and number formatting. Further cases give the reader hand-written XML with a
 * foreign root, surplus frames and relative picture names, and run the writer in export mode,
 * where a pair of path lists supplies the picture names. SampleLayout returns a fresh layout on
 * each call, so a case can change its own copy.
 */
#include "prefs/print_layout_document.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

namespace vq {
namespace {

// Page one holds a picture, an empty slot and a free-text item, and page two holds nothing, so a
// reader that dropped empty slots or pages would shift the indexes or counts checked below.
PrintLayout SampleLayout() {
  PrintLayout layout;
  layout.activeFrame = 2;
  PlacedItem picture;
  picture.originId = "origin";
  picture.x = 10.5;
  picture.width = 100;
  picture.frames[4] = {1, 7, 0, 65535, 0, 9};
  picture.pictureName = "C:\\Photos\\a.tif";
  picture.saveName = "a-save";
  picture.rotate = 1;
  picture.angle = 12.0;
  picture.externalScale = 0.5f;
  picture.thumbRect = {1, 2, 3, 4};
  PlacedItem text;
  text.freeText = 1;
  text.text = "Hello";
  text.font.faceName = "Tahoma";
  text.font.size = 14;
  text.textRotate = 3;
  layout.pages.push_back({{picture, std::nullopt, text}});
  layout.pages.push_back({});
  layout.grid.valueX = 5.0;
  layout.grid.red = 200;
  layout.guides.push_back({1, 1, 2, 33.25});
  return layout;
}

TEST_CASE("a layout survives writing and reading") {
  PrefXmlDocument document;
  CHECK(WritePrintLayoutDocument(document, SampleLayout(), {}, {}, false) ==
        PrintLayoutWrite::Complete);
  PrefXmlDocument reread;
  REQUIRE(reread.ParseXmlText(document.Serialize(DocumentTime{})).IsOk());
  const auto layout = ReadPrintLayoutDocument(reread, PrintGrid{}, "");
  // REQUIRE ends the case here; with CHECK the lines below would go on to dereference an empty
  // result.
  REQUIRE(layout);
  CHECK(layout->activeFrame == 2);
  REQUIRE(layout->pages.size() == 2);
  REQUIRE(layout->pages[0].items.size() == 3);
  const PlacedItem& picture = *layout->pages[0].items[0];
  CHECK(picture.originId == "origin");
  CHECK(picture.x == doctest::Approx(10.5));
  CHECK(picture.frames[4].size == 7);
  CHECK(picture.frames[4].blue == 9);
  CHECK(picture.pictureName == "C:\\Photos\\a.tif");
  CHECK(picture.saveName == "a-save");
  CHECK(picture.angle == doctest::Approx(102.0));  // the quarter-turn flag adds 90 degrees
  CHECK(picture.externalScale == doctest::Approx(0.5));
  CHECK(picture.thumbRect.bottom == 4);
  const PlacedItem& empty = *layout->pages[0].items[1];  // an empty slot reads as a fresh item
  CHECK(empty.font.faceName == "Arial");
  CHECK(empty.font.size == 8);
  const PlacedItem& text = *layout->pages[0].items[2];
  CHECK(text.text == "Hello");
  CHECK(text.font.faceName == "Tahoma");
  CHECK(text.textRotate == 3);
  CHECK(layout->grid.valueX == doctest::Approx(5.0));
  CHECK(layout->grid.red == 200);
  REQUIRE(layout->guides.size() == 1);
  CHECK(layout->guides[0].positionMm == doctest::Approx(33.25));
}

TEST_CASE("the text over a picture, frame distances and page numbers are kept") {
  PrintLayout layout = SampleLayout();
  PlacedItem& picture = *layout.pages[0].items[0];
  // A negative distance must keep its sign, while the fifth frame, left without one, must still
  // read 0.
  picture.frames[1].distance = -25;
  picture.overlayText = PlacedItemText{"{\\rtf1 over}", 2, 3, TextFont{}, 1, 0, 2};
  picture.overlayText->font.faceName = "Verdana";
  PrefXmlDocument document;
  REQUIRE(WritePrintLayoutDocument(document, layout, {}, {}, false) == PrintLayoutWrite::Complete);
  const std::string text = document.Serialize(DocumentTime{});
  // Looking for the element in the text shows that the overlay was written, apart from whether the
  // reader finds it.
  CHECK(text.find("Frame_Text_Overlay") != std::string::npos);
  PrefXmlDocument reread;
  REQUIRE(reread.ParseXmlText(text).IsOk());
  const auto back = ReadPrintLayoutDocument(reread, PrintGrid{}, "");
  REQUIRE(back);
  const PlacedItem& item = *back->pages[0].items[0];
  CHECK(item.frames[1].distance == -25);
  CHECK(item.frames[4].distance == 0);
  REQUIRE(item.overlayText);
  CHECK(item.overlayText->text == "{\\rtf1 over}");
  CHECK(item.overlayText->alignment == 3);
  CHECK(item.overlayText->font.faceName == "Verdana");
  CHECK(item.overlayText->rotate == 2);
  CHECK(item.text.empty());  // the current text stays apart
  // The free-text item has no overlay, and reading must not make one out of its own text.
  CHECK_FALSE(back->pages[0].items[2]->overlayText);
  // SampleLayout sets no page number, so 1 and 2 come from the trip itself, in page order.
  CHECK(back->pages[0].number == 1);
  CHECK(back->pages[1].number == 2);
}

TEST_CASE("the reader keeps odd documents safe") {
  PrefXmlDocument other;
  REQUIRE(other.ParseXmlText("<Template><Print_Page>1</Print_Page></Template>").IsOk());
  CHECK_FALSE(ReadPrintLayoutDocument(other, PrintGrid{}, ""));  // the caller's pages stay

  PrefXmlDocument odd;
  // Six frames with sizes 1 to 6: the fifth lands in frames[4] with size 5.
  std::string frames;
  for (int i = 0; i < 6; ++i)
    frames +=
        "<ImageFrame><ImageFrame_Size>" + std::to_string(i + 1) + "</ImageFrame_Size></ImageFrame>";
  REQUIRE(odd.ParseXmlText(
                 "<PrintDialog><PictureExport>TRUE</PictureExport><Print_Page>1<Frame_on_Page>1" +
                 frames +
                 "<Frame_Picture><Picture_isReadable>1</Picture_isReadable>"
                 "<Picture_Name>..\\..\\secret.txt</Picture_Name>"
                 "<Picture_Clicked_Orientation><Rotate>3</Rotate></Picture_Clicked_Orientation>"
                 "</Frame_Picture></Frame_on_Page><Frame_on_Page>2<Frame_Picture>"
                 "<Picture_Name>..</Picture_Name></Frame_Picture></Frame_on_Page></Print_Page></"
                 "PrintDialog>")
              .IsOk());
  // With PictureExport set and a folder passed in, ..\..\secret.txt keeps only its last part and
  // becomes E:\Export\secret.txt, while a bare .. has no file name to keep and leaves just the
  // folder.
  const auto layout = ReadPrintLayoutDocument(odd, PrintGrid{}, "E:\\Export\\");
  REQUIRE(layout);
  const PlacedItem& item = *layout->pages[0].items[0];
  CHECK(item.frames[4].size == 5);  // a sixth frame has no place and is ignored
  CHECK(item.pictureName == "E:\\Export\\secret.txt");
  CHECK(item.externalScale == doctest::Approx(1.0));  // without a scale, the readable flag
  CHECK(item.rotate == 0);
  CHECK(item.angle == 0);
  CHECK(layout->pages[0].items[1]->pictureName == "E:\\Export\\");
}

TEST_CASE("a picture export writes file names and reports a missing source") {
  const PrintLayout layout = SampleLayout();
  // Entries at the same index belong together: the source a.tif was exported as a_001.jpg.
  const std::vector<std::string> sources = {"C:\\Photos\\a.tif", ""};
  const std::vector<std::string> exported = {"..\\Out\\a_001.jpg", ""};
  PrefXmlDocument document;
  CHECK(WritePrintLayoutDocument(document, layout, sources, exported, true) ==
        PrintLayoutWrite::Complete);
  const XmlElement* name = document.Root()
                               .FindChild("Print_Page")
                               ->FindChild("Frame_on_Page")
                               ->FindChild("Frame_Picture")
                               ->FindChild("Picture_Name");
  REQUIRE(name != nullptr);
  CHECK(name->GetValueText() == "a_001.jpg");

  PrintLayout more = layout;
  more.pages[1].items.push_back(PlacedItem{});
  // b.tif is not among the sources, so no exported name can be found for it and the result is
  // PathMissing instead of Complete.
  more.pages[1].items[0]->pictureName = "C:\\Elsewhere\\b.tif";
  PrefXmlDocument partial;
  CHECK(WritePrintLayoutDocument(partial, more, sources, exported, true) ==
        PrintLayoutWrite::PathMissing);
}

}  // namespace
}  // namespace vq
