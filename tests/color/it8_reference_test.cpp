/*
 * Checks the parser of IT8 reference files, the import of its result into target data, and the
 * barcode that names a target. The generated reference text gives each patch values that follow
 * from its position, so a value stored under the wrong patch shows up as a mismatch. Parser tests
 * vary that text by leaving out patches or changing the format line; barcode tests paint bars into
 * pixels and compare the decoded text.
 */
#include "color/it8_reference.h"

#include <doctest/doctest.h>

#include <fstream>
#include <set>

#include "color/it8_barcode.h"
#include "core/scratch_folder.h"

namespace vq {
namespace {

// Reference values of a made-up device: every patch's XYZ and Lab follow from its position.
struct PatchValues {
  double X, Y, Z, L, a, b;
};
// Row 12 stands for the grey scale. C5 is (2, 4) with base 48 and X 4.8; GS23 is (12, 23) with
// base 287 and Y 29.7. No two patches of a file share a base.
PatchValues ValuesAt(int row, int column) {
  const double base = row * 22 + column;
  return {base / 10, base / 10 + 1, base / 10 + 2, base / 5, base / 7 - 20, 15 - base / 9};
}

// std::to_string writes six decimals, so a value read back can be off by half a millionth; the
// checks therefore compare with an epsilon of 1e-6.
std::string DataLine(const std::string& name, PatchValues v) {
  return name + "\t" + std::to_string(v.X) + " " + std::to_string(v.Y) + " " + std::to_string(v.Z) +
         "\t" + std::to_string(v.L) + " " + std::to_string(v.a) + " " + std::to_string(v.b) +
         "\r\n";
}

// A reference file with the given names left out.
std::string ReferenceText(
    const std::set<std::string>& leftOut = {},
    const std::string& format = "SAMPLE_ID XYZ_X XYZ_Y XYZ_Z\tLAB_L LAB_A LAB_B") {
  // The header announces 288 sets even when names are left out, and a data line has seven tokens
  // whatever the format text says.
  std::string text =
      "IT8.7/2\r\n# a comment\r\nORIGINATOR \"test\"\r\nMATERIAL \"Kodachrome film\"\r\n"
      "NUMBER_OF_FIELDS 7\r\nBEGIN_DATA_FORMAT\r\n" +
      format + "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS 288\r\nBEGIN_DATA\r\n";
  auto add = [&](const std::string& name, PatchValues v) {
    if (!leftOut.contains(name)) text += DataLine(name, v);
  };
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 22; ++c) {
      add(std::string(1, static_cast<char>('A' + r)) + std::to_string(c + 1), ValuesAt(r, c));
    }
  }
  for (int n = 0; n <= 23; ++n) add("GS" + std::to_string(n), ValuesAt(12, n));
  return text + "END_DATA\r\n";
}

TEST_CASE("a complete reference file fills every patch with its own values") {
  It8Reference ref;
  REQUIRE(ParseIt8Reference(ReferenceText(), false, &ref));
  CHECK(ref.hasXyz);
  CHECK(ref.hasLab);
  CHECK(ref.kodachrome);
  const It8PatchRef& c5 = ref.colour[2][4];
  CHECK(c5.inUse);
  CHECK(c5.X == doctest::Approx(ValuesAt(2, 4).X).epsilon(1e-6));
  CHECK(c5.b == doctest::Approx(ValuesAt(2, 4).b).epsilon(1e-6));
  CHECK(ref.grey[0].L == doctest::Approx(ValuesAt(12, 1).L).epsilon(1e-6));
  CHECK(ref.lightEnd.inUse);
  CHECK(ref.darkEnd.Y == doctest::Approx(ValuesAt(12, 23).Y).epsilon(1e-6));

  It8TargetData target;
  ResetIt8TargetData(false, &target);
  ImportIt8Reference(ref, &target);
  CHECK(target.referenceHasXyz);
  CHECK(target.kodachrome);
  // The imported references are one flat list with 22 to a row: C5 sits at 2 x 22 + 4 = 48, and
  // the grey row follows the 264 colour patches.
  CHECK(target.references[2 * 22 + 4].X == c5.X);
  CHECK(target.references[12 * 22 + 0].L == ref.grey[0].L);  // the grey row starts at GS1
  CHECK(target.darkEnd.Y == ref.darkEnd.Y);
}

TEST_CASE("completeness: A20..H22 may be missing, any other patch may not") {
  struct Case {
    std::set<std::string> leftOut;
    bool camera, accepted;
  };
  // I20 is in a column that may be missing but one row below H, so its absence is refused, unless
  // the camera flag is set.
  const Case cases[] = {
      {{"A20", "B21", "H22"}, false, true},
      {{"I20"}, false, false},
      {{"I20"}, true, true},
      {{"GS5"}, false, false},
      {{"GS0", "GS23"}, false, true},  // the grey-scale ends never count
  };
  for (const Case& c : cases) {
    It8Reference ref;
    CHECK(ParseIt8Reference(ReferenceText(c.leftOut), c.camera, &ref) == c.accepted);
  }
}

TEST_CASE("the format block decides which values a file holds") {
  It8Reference ref;
  SUBCASE("Lab only") {
    // Without XYZ_Z the two other XYZ fields don't count as XYZ, while the lower-case Lab names
    // must still be recognised.
    const std::string text = ReferenceText({}, "SAMPLE_ID\tXYZ_X XYZ_Y MISC lab_l lab_a lab_b");
    REQUIRE(ParseIt8Reference(text, false, &ref));
    CHECK_FALSE(ref.hasXyz);
    CHECK(ref.hasLab);
    // Field 4 is unnamed for a value: the fourth token (Z) lands nowhere, the fifth is L.
    CHECK(ref.colour[0][0].L == doctest::Approx(ValuesAt(0, 0).L).epsilon(1e-6));
  }
  SUBCASE("a second identifier counts as an ordinary field") {
    // The second SAMPLE_ID uses up the fifth token, the line's L, so LAB_A and LAB_B still get the
    // sixth and seventh. LAB_L is left without a token and stays 0, where the patch's own L is
    // 0.2.
    const std::string text =
        ReferenceText({}, "SAMPLE_ID XYZ_X XYZ_Y XYZ_Z SAMPLE_ID LAB_A LAB_B LAB_L");
    REQUIRE(ParseIt8Reference(text, false, &ref));
    CHECK(ref.colour[0][1].a == doctest::Approx(ValuesAt(0, 1).a).epsilon(1e-6));
    CHECK(ref.colour[0][1].L == 0);  // no eighth token
  }
  SUBCASE("no value fields fail") {
    CHECK_FALSE(ParseIt8Reference(ReferenceText({}, "SAMPLE_ID RGB_R RGB_G RGB_B"), true, &ref));
  }
}

TEST_CASE("sample names: numbered rows with lettered columns, and names that are skipped") {
  const std::string head =
      "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n";
  It8Reference ref;
  // The camera flag lets so short a list pass. 12V means row 12, column 22; M1 and 13A fall past
  // the twelfth row, and GS-1, GS24 and A0 are out of range.
  REQUIRE(ParseIt8Reference(head + "1A 10 1 2\n12V 20 3 4\nM1 30 0 0\n13A 40 0 0\n"
                                   "GS-1 50 0 0\nGS24 60 0 0\nA0 70 0 0\nGS3 80 x 5\nEND_DATA\n",
                            true, &ref));
  CHECK(ref.colour[0][0].L == 10);
  CHECK(ref.colour[11][21].b == 4);
  CHECK(ref.grey[2].inUse);
  CHECK(ref.grey[2].L == 80);
  CHECK(ref.grey[2].a == 0);  // "x" is not a number
  int inUse = 0;
  for (const auto& row : ref.colour) {
    for (const It8PatchRef& p : row) inUse += p.inUse;
  }
  CHECK(inUse == 2);
}

TEST_CASE("a reference file is read from disk; a missing one is not") {
  test::ScratchFolder folder;
  const std::string path = folder.File("R201.txt");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is read. Binary mode keeps Windows from writing CRLF as CR CR LF.
  std::ofstream(path, std::ios::binary) << ReferenceText();
  It8Reference ref;
  CHECK(ReadIt8Reference(path, false, &ref));
  CHECK_FALSE(ReadIt8Reference(folder.File("none.txt"), false, &ref));
}

TEST_CASE("the barcode names the target and its folder") {
  CHECK(It8TargetName("R05") == "R201");
  // The two digits after the letter are exchanged and the rest is kept: 12 becomes 110, then 345
  // follows.
  CHECK(It8TargetName("T12345") == "T110345");
  CHECK(It8TargetName("R0").empty());
  CHECK(It8ReferenceSubFolder("R05") == "Reflective");
  CHECK(It8ReferenceSubFolder("E1") == "Transparent");
  CHECK(It8ReferenceSubFolder("0x").empty());
}

// Draws a barcode of the given symbol codes: dark bars of 2 or 6 pixels, gaps of 3.
std::vector<std::uint8_t> BarcodeRow(const std::vector<int>& codes, int& width) {
  std::vector<bool> dark(8, false);
  for (int code : codes) {
    // The highest bit comes first: code 6 is 00110, drawn as bars of 2, 2, 6, 6 and 2 pixels, 33
    // pixels with the gaps.
    for (int k = 4; k >= 0; --k) {
      dark.insert(dark.end(), (code >> k) & 1 ? 6 : 2, true);
      dark.insert(dark.end(), 3, false);
    }
  }
  dark.insert(dark.end(), 8, false);
  width = static_cast<int>(dark.size());
  std::vector<std::uint8_t> row;
  for (bool d : dark) row.insert(row.end(), {200, d ? std::uint8_t{30} : std::uint8_t{220}, 90, 0});
  return row;
}

std::string Decode(const std::vector<int>& codes, bool reverseImage, BarcodeResult* result) {
  int width = 0;
  std::vector<std::uint8_t> row = BarcodeRow(codes, width);
  if (reverseImage) {
    std::vector<std::uint8_t> turned;
    for (int x = width - 1; x >= 0; --x) turned.insert(turned.end(), &row[x * 4], &row[x * 4 + 4]);
    row = turned;
  }
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 6; ++y) pixels.insert(pixels.end(), row.begin(), row.end());
  const BarcodeImage image{pixels, width, 6, width * 4, 4};
  std::string text;
  *result = DecodeTargetBarcode(image, {-5, 1, width + 5, 5}, false, reverseImage, &text);
  return text;
}

TEST_CASE("barcode symbols decode to the material letter and digits") {
  BarcodeResult result{};
  // A code's meaning depends on its place: 6 is R as the first symbol and 0 later, 24 is D first
  // and 3 later.
  CHECK(Decode({6, 6, 6, 20, 17, 3, 24}, false, &result) == "R005173");
  CHECK(result == BarcodeResult::Read);
  CHECK(Decode({24, 9, 10, 12, 18, 5}, true, &result) == "D29684");
  CHECK(result == BarcodeResult::Read);
  // A first symbol outside the letters adds nothing: the text begins with a digit.
  CHECK(Decode({3, 6, 20, 17, 3, 24}, false, &result) == "05173");
  CHECK(result == BarcodeResult::Read);
  // Five symbols are too few; a symbol of three wide bars is an error.
  Decode({6, 6, 20, 17, 3}, false, &result);
  CHECK(result == BarcodeResult::NotFound);
  Decode({6, 6, 20, 7, 3, 24}, false, &result);
  CHECK(result == BarcodeResult::NotFound);
  CHECK_FALSE(IsBarcodeRead(BarcodeResult::NoPreview));
  CHECK_FALSE(IsBarcodeRead(BarcodeResult::DrawFailed));
}

TEST_CASE("the barcode strip lies below the target, on the side the target's turn gives") {
  // Starts opposite to the expected answer, so the check fails if the function doesn't set it.
  bool reverse = true;
  const BarcodeStrip upright = TargetBarcodeStrip({100, 50, 1100, 850, false}, &reverse);
  CHECK_FALSE(reverse);
  CHECK(upright.top == 850 + 19);  // 0.024 x 800 = 19.2, truncated
  CHECK(upright.bottom == 850 + 49);
  CHECK(upright.left == 100 + 550);
  CHECK(upright.right == 100 + 950);
  // A width of 1003 makes the products fractional; rounding -952.85 down would put the left edge
  // at 150 instead of 151.
  const BarcodeStrip turned = TargetBarcodeStrip({100, 50, 1103, 850, true}, &reverse);
  CHECK(reverse);
  CHECK(turned.left == 1103 - 952);  // -0.95 x 1003 = -952.85, truncated towards zero
  CHECK(turned.right == 1103 - 551);
}

}  // namespace
}  // namespace vq
