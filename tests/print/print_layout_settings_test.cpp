/*
 * Holds the stored form of the print layout settings to fixed byte offsets, to repair on reading
 * and to a round trip through the record store. The offsets are spelled out as numbers because
 * writing and reading could otherwise move a field together and still agree. A record of the wrong
 * length is refused whole, while a bad value within a full-length record is replaced.
 */
#include "print/panels/print_layout_settings.h"

#include <doctest/doctest.h>

#include <string>

#include "core/file_handle.h"
#include "core/scratch_folder.h"

using namespace vq;

TEST_CASE("the settings record keeps every field at its offset") {
  PrintLayoutSettings s = DefaultPrintLayoutSettings(true, "C:\\colour\\sRGB.icm");
  s.sizeMode = PlacementSize::kFixedResolution;
  s.longSideCm = 18;
  s.fixedResolution = 240;
  s.defaultFont.faceName = "Courier";
  s.printerProfile = "printer.icc";
  s.intent = RenderingIntentRow::kSaturation;
  s.pageWindowRect = {10, 20, 810, 620};
  s.newPageTemplate = "Standard\\2x2.xml";
  s.cropToFill = 1;
  s.minDistanceYMm = 7;
  s.sourceKind = ImageSourceKind::kAlbum;
  s.albumNumber = 4;
  s.lastFolder = "C:\\pictures";
  const auto bytes = WritePrintLayoutSettings(s);
  CHECK(bytes[0] == 5);
  CHECK(bytes[32] == 2);
  CHECK(bytes[40] == 1);  // font version
  // The text fields are read up to their first zero byte, so these checks also need the terminator
  // to be written.
  CHECK(std::string(reinterpret_cast<const char*>(&bytes[50])) == "Courier");
  CHECK(std::string(reinterpret_cast<const char*>(&bytes[316])) == "printer.icc");
  CHECK(bytes[576] == 2);
  CHECK(bytes[1109] == 1);
  CHECK(bytes[1110] == 1);
  CHECK(bytes[1116] == 7);
  CHECK(bytes[1128] == 3);
  CHECK(bytes[1132] == 4);
  CHECK(std::string(reinterpret_cast<const char*>(&bytes[1390])) == "C:\\colour\\sRGB.icm");

  const auto read = ReadPrintLayoutSettings(bytes);
  REQUIRE(read);
  CHECK(read->sizeMode == s.sizeMode);
  CHECK(read->longSideCm == 18);
  CHECK(read->fixedResolution == 240);
  CHECK(read->defaultFont.faceName == "Courier");
  CHECK(read->pageWindowRect == s.pageWindowRect);
  CHECK(read->newPageTemplate == s.newPageTemplate);
  CHECK(read->sourceKind == ImageSourceKind::kAlbum);
  CHECK(read->albumNumber == 4);
  CHECK(read->lastFolder == s.lastFolder);
  // Writing the read settings again must give the same bytes, which also covers the fields not
  // compared one by one above.
  CHECK(WritePrintLayoutSettings(*read) == bytes);
}

TEST_CASE("stored values out of range are repaired on reading") {
  struct Row {
    std::size_t at;
    std::uint8_t value;
    LengthUnit unit;
    PlacementSize mode;
    ImageSourceKind source;
    std::int16_t album;
  } rows[] = {
      {32, 0, LengthUnit::kCentimetre, PlacementSize::kLongSide, ImageSourceKind::kFolder, 1},
      {32, 7, LengthUnit::kInch, PlacementSize::kLongSide, ImageSourceKind::kFolder, 1},
      {0, 3, LengthUnit::kCentimetre, PlacementSize::kLongSide, ImageSourceKind::kFolder, 1},
      {1128, 9, LengthUnit::kCentimetre, PlacementSize::kLongSide, ImageSourceKind::kFolder, 1},
      {1132, 0, LengthUnit::kCentimetre, PlacementSize::kLongSide, ImageSourceKind::kFolder, 1},
  };
  // A fresh record gets one byte changed for each row, so a repair can be put down to that byte.
  // At 32, the unit, 0 becomes centimetres but 7 becomes inches; at 1132 album 0 becomes 1.
  for (const Row& row : rows) {
    CAPTURE(row.at);
    CAPTURE(int(row.value));
    auto bytes = WritePrintLayoutSettings(DefaultPrintLayoutSettings(true, ""));
    bytes[row.at] = row.value;
    const auto read = ReadPrintLayoutSettings(bytes);
    REQUIRE(read);
    CHECK(read->displayUnit == row.unit);
    CHECK(read->sizeMode == row.mode);
    CHECK(read->sourceKind == row.source);
    CHECK(read->albumNumber == row.album);
  }
  const auto bytes = WritePrintLayoutSettings({});
  // A record cut short is refused, not filled up with defaults.
  CHECK_FALSE(ReadPrintLayoutSettings(std::span(bytes).first(1655)));
}

TEST_CASE("settings go into the store and come back; a record of another size is ignored") {
  // The folder is declared first so that it outlives the file open in it.
  test::ScratchFolder folder;
  UniqueResourceFile file{OpenOrCreateFile(folder.File("prefs.dat").c_str()), StoreKind::Own};
  const PrintLayoutSettings defaults = DefaultPrintLayoutSettings(false, "");
  CHECK(LoadPrintLayoutSettings(file.Get(), defaults).displayUnit == LengthUnit::kInch);

  PrintLayoutSettings s = defaults;
  s.shortSideCm = 9;
  REQUIRE(SavePrintLayoutSettings(file.Get(), s));
  CHECK(LoadPrintLayoutSettings(file.Get(), defaults).shortSideCm == 9);

  const std::uint8_t shortRecord[10] = {};
  REQUIRE(AddRecord(file.Get(), kPrintLayoutSettingsType, kPrintLayoutSettingsId, shortRecord,
                    sizeof shortRecord, ""));
  // Neither the 9 saved before nor part of the short record shows; the 10 is the default, not the
  // record's length.
  CHECK(LoadPrintLayoutSettings(file.Get(), defaults).shortSideCm == 10);
}
