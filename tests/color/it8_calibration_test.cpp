/*
 * Builds calibration files in memory, damages some of them, and checks what the parser, the folder
 * functions and the grey curve make of them. ItpWriter lays down the header and three tables on
 * construction; a version-2 file also needs TargetBlock called once afterwards, because the block
 * is appended at the end. A failed load must leave the reset state, which ExpectResetState
 * samples.
 */
#include "color/it8_calibration.h"

#include <doctest/doctest.h>

#include <fstream>

#include "core/scratch_folder.h"

namespace vq {
namespace {

// A calibration file as the calibration tool writes it.
class ItpWriter {
 public:
  // The header takes 16 bytes: two for the mark, two for the version and four for each count. The
  // matrix count is therefore at byte 4, which the damage test overwrites.
  ItpWriter(bool bigEndian, std::int16_t version) : big_(bigEndian) {
    bytes_.push_back(big_ ? 'M' : 'I');
    bytes_.push_back(big_ ? 'M' : 'I');
    I16(version);
    I32(kCalibrationMatrixValues);
    I32(kCalibrationGreyValues);
    I32(kCalibrationPatchValues);
    for (int i = 0; i < kCalibrationMatrixValues; ++i) I16(static_cast<std::int16_t>(i - 30));
    for (int i = 0; i < kCalibrationGreyValues; ++i) I16(static_cast<std::int16_t>(255 - i));
    for (int i = 0; i < kCalibrationPatchValues; ++i) I16(static_cast<std::int16_t>(i % 256));
  }
  // The target block with one grey patch, a fitted table of constant values and the grid.
  void TargetBlock(std::int16_t grid) {
    // The block's fixed length is counted from here, not from the start of the file.
    const std::size_t start = bytes_.size();
    for (std::int16_t v : {3, 3, 13, 22}) I16(v);
    for (std::uint8_t flag : {1, 1, 0, 1}) bytes_.push_back(flag);
    for (int p = 0; p < kIt8Patches; ++p) {
      // Only patch 12 x 22 + 5 = 269 is in use: column 5 of the grey row, counting from 0.
      bytes_.push_back(p == 12 * 22 + 5 ? 1 : 0);
      bytes_.insert(bytes_.end(), 3, 0);
      // References are fixed point with 24 fraction bits, so 50 << 24 reads back as 50.0.
      for (int v = 0; v < 6; ++v) I32(v == 3 ? 50 << 24 : 0);  // L = 50
    }
    // Samplings and fitted values have 30 fraction bits: 2^29 / 2^30 = 0.5, and 2^28 / 2^30 =
    // 0.25. Such powers of two are exact in a double, so the tests can compare with ==.
    for (int s = 0; s < 2 * kIt8Patches * 3; ++s) I32(1 << 29);  // samplings 0.5
    I16(3);
    I16(grid);
    for (std::size_t i = 0; i < kFittedValues; ++i) I32(1 << 28);  // 0.25
    bytes_.resize(start + 446212, 0);
  }
  // Overwrites four bytes in the file's own byte order; they must already exist, as nothing is
  // appended.
  void Put32At(std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = Byte(v, i, 4);
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::uint8_t Byte(std::uint32_t v, int i, int width) const {
    // Byte i is counted in file order. The 16-bit version 2 comes out as 0, 2 in a big-endian file
    // (shifts 8, 0) and as 2, 0 in a little-endian one.
    const int shift = big_ ? 8 * (width - 1 - i) : 8 * i;
    return static_cast<std::uint8_t>(v >> shift);
  }
  void I16(std::int16_t v) {
    for (int i = 0; i < 2; ++i) bytes_.push_back(Byte(static_cast<std::uint16_t>(v), i, 2));
  }
  void I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(Byte(static_cast<std::uint32_t>(v), i, 4));
  }
  bool big_;
  std::vector<std::uint8_t> bytes_;
};

void ExpectResetState(const It8CalibrationData& d) {
  // The writer would give -25 here, 168 for grey entry 87, 7 for patch entry 7 and 0.25 in the
  // fitted table, so values left over from a file show up.
  CHECK(d.matrix[5] == 0);
  CHECK(d.greyTable[0] == 255);
  CHECK(d.greyTable[87] == 0);
  CHECK(d.patchTable[7] == 0);
  CHECK_FALSE(d.target.fitData);
  CHECK(d.target.fittedTable[kFittedValues - 1] == 1.0);
}

TEST_CASE("calibration files of both byte orders load their tables") {
  for (bool big : {false, true}) {
    ItpWriter w(big, 1);
    It8CalibrationData d;
    REQUIRE(ParseCalibrationFile(w.Bytes(), &d));
    CHECK(d.matrix[0] == -30);
    CHECK(d.matrix[71] == 41);
    CHECK(d.greyTable[10] == 245);
    // The patch values wrap at 256: 300 % 256 = 44.
    CHECK(d.patchTable[300] == 44);
  }
}

TEST_CASE("a damaged calibration file leaves the reset state") {
  It8CalibrationData d;
  ItpWriter badCount(false, 1);
  // One less than the 72 matrix values the parser expects; the data itself is unchanged.
  badCount.Put32At(4, 71);
  CHECK_FALSE(ParseCalibrationFile(badCount.Bytes(), &d));
  ExpectResetState(d);

  // Only the grid size differs from the block accepted in the next test. The tables ahead of it
  // are good, so a late failure must not leave them behind.
  ItpWriter grid17(true, 2);
  grid17.TargetBlock(17);
  CHECK_FALSE(ParseCalibrationFile(grid17.Bytes(), &d));
  ExpectResetState(d);

  auto cut = ItpWriter(false, 1).Bytes();
  // A version-1 file ends with its last patch value, so one byte less cuts that value in half.
  cut.resize(cut.size() - 1);
  auto mark = ItpWriter(false, 1).Bytes();
  mark[0] = 'X';
  auto version = ItpWriter(false, 3).Bytes();
  for (const auto& bad : {cut, mark, version}) CHECK_FALSE(ParseCalibrationFile(bad, &d));
}

TEST_CASE("a version-2 file brings its measurements and fitted table") {
  ItpWriter w(true, 2);
  w.TargetBlock(33);
  It8CalibrationData d;
  REQUIRE(ParseCalibrationFile(w.Bytes(), &d));
  CHECK(d.target.calibrationDone);
  CHECK(d.target.referenceHasLab);
  CHECK_FALSE(d.target.referenceHasXyz);
  CHECK(d.target.references[12 * 22 + 5].inUse);
  CHECK(d.target.references[12 * 22 + 5].L == 50.0);
  CHECK(d.target.firstSampling[9][2] == 0.5);
  CHECK(d.target.HasFittedTable());
  CHECK(d.target.fittedTable[1234] == 0.25);

  // The grey curve then comes from the grey row's patches in use: one point between the ends.
  const auto points = GreyCurvePoints(d, 16, 256, 65536, 1, false);
  REQUIRE(points.size() == 3);
  // x is 127.5, scaled by 255 although 256 is passed, while y takes the full 65536 and gives
  // 32768.
  CHECK(points[1].x == 255 * 0.5);
  CHECK(points[1].y == 65536 * 0.5);
}

TEST_CASE("files are found by bare names, with or without the extension") {
  test::ScratchFolder folder;
  {
    // The inner scope closes the stream, so the bytes are written out before the file is read.
    std::ofstream out(folder.File("Scanner.itp"), std::ios::binary);
    const auto bytes = ItpWriter(false, 1).Bytes();
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  It8CalibrationData d;
  CHECK(ReadCalibrationFile(folder.Folder(), "Scanner", &d));
  CHECK(ReadCalibrationFile(folder.Folder(), "Scanner.itp", &d));
  CHECK_FALSE(ReadCalibrationFile(folder.Folder(), "../Scanner", &d));
  CHECK_FALSE(ReadCalibrationFile(folder.Folder(), "Missing", &d));
  // The successful reads above had filled `d`, so this shows that a failed read clears old data
  // too.
  ExpectResetState(d);
}

TEST_CASE("the grey curve from the grey table skips the darkest steps") {
  It8CalibrationData d;
  ResetCalibration(&d);
  for (bool limited : {false, true}) {
    const auto points = GreyCurvePoints(d, 64, 256, 256, 0, limited);
    // End points plus steps 0 .. 21 - skipped.
    const std::size_t skipped = limited ? 6 : 3;
    // Of 22 steps, 19 remain normally and 16 with the limited slope, giving 21 and 18 points with
    // the ends.
    CHECK(points.size() == 2 + (22 - skipped));
    CHECK(points.front().x == 0);
    CHECK(points.back().x == 256);
    for (std::size_t i = 1; i < points.size(); ++i) CHECK(points[i].x > points[i - 1].x);
  }
  // The second argument caps the number of points, the two ends included.
  CHECK(GreyCurvePoints(d, 4, 256, 256, 0, false).size() == 4);
  CHECK(GreyCurvePoints(d, 2, 256, 256, 0, false).size() == 2);
}

TEST_CASE("the list of calibration files") {
  test::ScratchFolder folder;
  for (const char* name : {"b.itp", "a.ITP", "QZprof_one.icc", "QZprof_two.itp", "other.txt"}) {
    std::ofstream(folder.File(name)) << "x";
  }
  // A folder with the right extension must not be listed.
  std::filesystem::create_directories(folder.File("dir.itp"));
  // Names with the QZprof_ prefix come first, and both groups run in descending order. The .itp
  // ending is dropped whatever its case, while .icc stays.
  CHECK(ListCalibrationNames(folder.Folder()) ==
        std::vector<std::string>{"QZprof_two", "QZprof_one.icc", "b", "a"});
  CHECK(ListCalibrationNames(folder.File("missing/")).empty());
}

}  // namespace
}  // namespace vq
