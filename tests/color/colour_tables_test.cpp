#include <doctest/doctest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "color/colour_service.h"
#include "color/icc_profile_data.h"
#include "color/output_luts.h"
#include "color/profile_file.h"
#include "color/separation_tables.h"
#include "colour_fixture.h"

namespace vq {
namespace {

// A separation file whose grid byte for channel k of entry (h, v, s) is a known function.
std::uint8_t GridValue(int h, int v, int s, int k) {
  return static_cast<std::uint8_t>((h * 5 + v * 7 + s * 3 + k * 11) & 0xFF);
}

void WriteSeparationFile(const std::string& path, std::size_t gridBytes) {
  std::vector<std::uint8_t> bytes(kSeparationHeaderBytes + gridBytes, 0);
  for (int h = 0; h < 49; ++h)
    for (int v = 0; v < 32; ++v)
      for (int s = 0; s < 16; ++s)
        for (int k = 0; k < 4; ++k) {
          const std::size_t at =
              kSeparationHeaderBytes + std::size_t(h) * 2048 + v * 64 + s * 4 + k;
          if (at < bytes.size()) bytes[at] = static_cast<std::uint8_t>(255 - GridValue(h, v, s, k));
        }
  REQUIRE(WriteFileReplacing(path, bytes));
}

TEST_CASE("separation reads the grid corners it names") {
  test::TempFolder folder("separation");
  WriteSeparationFile(folder.File("good.sep"), kSeparationGridBytes);
  WriteSeparationFile(folder.File("short.sep"), kSeparationGridBytes - 1);
  FreeSeparationTables();

  std::uint8_t planes[4][2] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
  std::uint8_t* out[4] = {planes[0], planes[1], planes[2], planes[3]};
  const std::uint8_t zero[2] = {0, 0};
  SeparateRowsPlanar(zero, zero, zero, out, 2);
  CHECK(planes[0][0] == 1);  // not ready: untouched

  REQUIRE(InitSeparationTables() == 0);
  CHECK(ReadSeparationTables(folder.File("short.sep").c_str(), nullptr) == kSeparationFileShort);
  CHECK(ReadSeparationTables(folder.File("missing.sep").c_str(), nullptr) == kSeparationFileShort);
  REQUIRE(ReadSeparationTables(folder.File("good.sep").c_str(), nullptr) == 0);

  struct Row {
    std::uint8_t r, g, b;
    int h, v, s;  // the one corner expected to carry all the weight
  };
  const std::vector<Row> rows = {
      {0, 0, 0, 0, 0, 0},         // black: entry (0, 0, 0) alone
      {8, 8, 8, 0, 1, 0},         // grey on a breakpoint: hue 0, saturation 0
      {255, 255, 255, 0, 31, 0},  // the last, one-value interval (breakpoint 255)
      {255, 0, 0, 0, 31, 15},     // full red: saturation at its last column
  };
  for (const Row& r : rows) {
    CAPTURE(int(r.r));
    CAPTURE(int(r.g));
    CAPTURE(int(r.b));
    const std::uint8_t rgb[3] = {r.r, r.g, r.b};
    std::uint8_t cmyk[4];
    SeparatePixelsInterleaved(rgb, cmyk, 1);
    for (int k = 0; k < 4; ++k)
      CHECK(std::abs(int(cmyk[k]) - int(GridValue(r.h, r.v, r.s, k))) <= 1);
  }
  // Hues just below the full circle reach the closing slice instead of running off the table.
  const std::uint8_t nearRed[3] = {255, 0, 1};
  std::uint8_t cmyk[4];
  SeparatePixelsInterleaved(nearRed, cmyk, 1);
  CHECK(std::abs(int(cmyk[0]) - int(GridValue(48, 31, 15, 0))) <= 1);

  std::string path;
  CHECK(SeparationFilePath("C:\\Data\\Separations", "press.sep", path));
  CHECK(path == "C:\\Data\\Separations\\press.sep");
  CHECK_FALSE(SeparationFilePath("C:\\Data\\Separations", "..\\..\\Windows\\x", path));
  CHECK_FALSE(SeparationFilePath("C:\\Data\\Separations", "C:x.sep", path));
  CHECK(path.empty());
  FreeSeparationTables();
}

// Forward table whose entry (l, a, b) holds, per channel, l, a, b and 200 (stored inverted).
OutputLutSet RampTables() {
  OutputLutSet set;
  set.forward.resize(kForwardTableBytes);
  for (int l = 0; l < 33; ++l)
    for (int a = 0; a < 33; ++a)
      for (int b = 0; b < 33; ++b) {
        std::uint8_t* e = set.forward.data() + (std::size_t(l) * 1089 + a * 33 + b) * 4;
        e[0] = static_cast<std::uint8_t>(255 - l * 7);
        e[1] = static_cast<std::uint8_t>(255 - a * 7);
        e[2] = static_cast<std::uint8_t>(255 - b * 7);
        e[3] = 55;
      }
  set.reverse.resize(kReverseTableBytes);
  for (std::size_t i = 0; i < kReverseGridBytes; ++i)
    set.reverse[i] = static_cast<std::uint8_t>(i % 251);
  for (int t = 0; t < 256; ++t)
    for (int c = 0; c < 3; ++c)
      set.reverse[kReverseGridBytes + 3 * t + c] = static_cast<std::uint8_t>(t);
  return set;
}

TEST_CASE("forward separation interpolates the cell; the corners come back exactly") {
  InstallOutputLuts(RampTables());
  const std::uint16_t lab[6] = {0, 0, 0, 65535, 65535, 65535};
  std::uint8_t cmyk8[8];
  SeparateRowsThroughLut(lab, cmyk8, 2, 3, 1, 4, 1);
  CHECK(cmyk8[0] == 0);
  CHECK(cmyk8[1] == 0);
  CHECK(cmyk8[3] == 200);
  // 65535 sits in cell 31 at 0.9995 of the way to 32: 31.9995 x 7 = 224.
  CHECK(std::abs(int(cmyk8[4]) - 224) <= 1);
  std::uint16_t cmyk16[8];
  SeparateRows16ThroughLut(lab, cmyk16, 2, 3, 1, 4, 1);
  CHECK(cmyk16[0] == 0);
  CHECK(std::abs(int(cmyk16[4]) - 224 * 257) <= 257);
  // A point inside a cell, in each of the five tetrahedra, stays linear for a linear table.
  for (const auto& f : std::vector<std::array<int, 3>>{{100, 200, 300},
                                                       {100, 1900, 1800},
                                                       {1900, 100, 1800},
                                                       {1900, 1800, 100},
                                                       {1200, 1100, 1000}}) {
    const std::uint16_t p[3] = {std::uint16_t(4 * 2048 + f[0]), std::uint16_t(5 * 2048 + f[1]),
                                std::uint16_t(6 * 2048 + f[2])};
    std::uint8_t out[4];
    SeparateRowsThroughLut(p, out, 1, 3, 1, 4, 1);
    CHECK(std::abs(out[0] - int(7 * (4 + f[0] / 2048.0) + 0.5)) <= 1);
    CHECK(std::abs(out[1] - int(7 * (5 + f[1] / 2048.0) + 0.5)) <= 1);
  }
}

TEST_CASE("reverse separation and the black part") {
  InstallOutputLuts(RampTables());
  const std::uint8_t cmyk[4] = {255, 255, 255, 0};  // full ink reads the entry (0, 0, 0)
  std::uint16_t lab[3];
  std::uint8_t black[3];
  ReverseRowsThroughLut(cmyk, lab, black, 1, 4, 1, 3, 1);
  CHECK((lab[0] >> 8) == 0);
  CHECK((lab[1] >> 8) == 1);
  CHECK(black[0] == 255);     // black ink 0 reads entry 255
  CHECK(IsInGamut(1, 2, 3));  // no gamut table: everything is printable
}

TEST_CASE("ast files load by size and header, and are only read") {
  test::TempFolder folder("ast");
  const OutputLutSet tables = RampTables();
  const auto headed = [&](std::uint16_t version, std::uint8_t flag, bool gamut) {
    std::vector<std::uint8_t> bytes(4, 0);
    WriteBe16(bytes.data(), version);
    bytes[2] = flag;
    bytes.insert(bytes.end(), tables.forward.begin(), tables.forward.end());
    bytes.insert(bytes.end(), tables.reverse.begin(), tables.reverse.end());
    if (gamut) {
      bytes.insert(bytes.end(), {0, 1});
      std::vector<std::uint8_t> bits(kGamutTableBytes, 0);
      bits[0] = 0x80;  // only the grid point (0, 0, 0) is printable
      bytes.insert(bytes.end(), bits.begin(), bits.end());
    }
    return bytes;
  };
  REQUIRE(WriteFileReplacing(folder.File("forward.ast"), tables.forward));
  REQUIRE(WriteFileReplacing(folder.File("full.ast"), headed(300, 1, true)));
  REQUIRE(WriteFileReplacing(folder.File("plain.ast"), headed(300, 1, false)));
  REQUIRE(WriteFileReplacing(folder.File("v301.ast"), headed(301, 1, false)));
  REQUIRE(WriteFileReplacing(folder.File("noflag.ast"), headed(300, 0, false)));
  std::filesystem::permissions(folder.File("full.ast"), std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  ForgetOutputChoices();

  REQUIRE(LoadOutputLuts(folder.path(), "forward.ast"));
  CHECK(CurrentOutputLuts().reverse.empty());
  CHECK(IsInGamut(60000, 60000, 60000));
  REQUIRE(LoadOutputLuts(folder.path(), "plain.ast"));
  CHECK(CurrentOutputLuts().gamut.empty());
  REQUIRE(LoadOutputLuts(folder.path(), "full.ast"));  // read-only, yet it loads
  CHECK(IsInGamut(0, 0, 0));
  CHECK_FALSE(IsInGamut(65535, 0, 0));
  CHECK_FALSE(LoadOutputLuts(folder.path(), "v301.ast"));
  CHECK_FALSE(LoadOutputLuts(folder.path(), "noflag.ast"));
  CHECK_FALSE(LoadOutputLuts(folder.path(), ""));
  CHECK_FALSE(LoadOutputLuts(folder.path(), "../ast/full.ast"));
  CHECK(CurrentOutputLuts().forward.empty());
  FreeOutputLuts();
  ForgetOutputChoices();
}

TEST_CASE("the output combo's entries and the stored names they stand for") {
  OutputChoices choices;
  choices.tableFiles = {"Default Separation.ast", "Press.ast"};
  choices.printerProfiles = {{"Coated Press", "C:/color/Coated.ICC"},
                             {"Newsprint", "C:/color/news.icm"}};
  const std::vector<OutputChoiceEntry> entries = OutputChoiceEntries(choices);
  // Tables, then a separator before each profile group that has entries.
  REQUIRE(entries.size() == 5);
  CHECK(entries[1].storedName == "Press.ast");
  CHECK(entries[1].itemData == 0);
  CHECK(entries[2].itemData == kOutputChoiceSeparator);
  CHECK(entries[3].text == "Coated Press");
  CHECK(entries[3].storedName == "coated.icc");  // file name, lower case, no folder
  CHECK(entries[4].itemData == 512);
  // Combo positions count "No CMYK" as 1.
  CHECK(OutputChoicePosition(entries, "") == 1);
  CHECK(OutputChoicePosition(entries, "Press.ast") == 3);
  CHECK(OutputChoicePosition(entries, "News.ICM") == 6);
  CHECK(OutputChoicePosition(entries, "gone.icc") == 1);

  choices.folderProfiles = {{"Own", "C:/tables/own.icc"}};
  const auto both = OutputChoiceEntries(choices);
  REQUIRE(both.size() == 7);
  CHECK(both[3].itemData == 1);  // the folder's group comes first
  CHECK(both[5].itemData == 256);
}

TEST_CASE("tables built from a CMYK printer profile separate like the profile") {
  LoadColorSystem();
  const std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  if (cmyk.empty()) return;
  OutputLutSet set;
  REQUIRE(BuildOutputLutsFromProfile(cmyk, set));
  CHECK(set.forward.size() == kForwardTableBytes);
  CHECK(set.reverse.size() == kReverseTableBytes);
  CHECK(set.gamut.size() == kGamutTableBytes);
  InstallOutputLuts(std::move(set));
  CHECK(IsInGamut(0x8000, 0x8000, 0x8000));        // mid grey prints
  CHECK_FALSE(IsInGamut(0x8000, 0xFFFF, 0x0000));  // L 50, a +128, b -128 does not
  // White (L 100, a = b = 0) needs next to no ink; black much.
  const std::uint16_t lab[6] = {0xFF00, 0x8000, 0x8000, 0, 0x8000, 0x8000};
  std::uint8_t ink[8];
  SeparateRowsThroughLut(lab, ink, 2, 3, 1, 4, 1);
  CHECK(ink[0] + ink[1] + ink[2] + ink[3] < 20);
  CHECK(ink[4] + ink[5] + ink[6] + ink[7] > 400);
  // The reverse table gives back a light L for no ink.
  const std::uint8_t noInk[4] = {0, 0, 0, 0};
  std::uint16_t back[3];
  std::uint8_t black[3];
  ReverseRowsThroughLut(noInk, back, black, 1, 4, 1, 3, 1);
  CHECK(back[0] > 0xE000);
  FreeOutputLuts();
  // A profile that is not CMYK cannot make a forward table: the build fails.
  const std::string rgb = test::SharedProfile("colord/sRGB.icc");
  if (!rgb.empty()) CHECK_FALSE(BuildOutputLutsFromProfile(rgb, set));
}

}  // namespace
}  // namespace vq
