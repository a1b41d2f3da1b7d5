/*
 * Builds the 8-bit and 16-bit lookup tables of an It8Calibration and compares single entries with
 * values worked out by hand. InitCalibration must come first, as it provides the tables that the
 * build functions fill. The last case covers the result of loading by name.
 */
#include "colorcorrect/calibration_tables.h"

#include <doctest/doctest.h>

#include "colorcorrect/twelve_sector_set.h"

namespace vq {
namespace {

TEST_CASE("without a fit only the 8-bit table carries the matrix") {
  It8Calibration c;
  InitCalibration(&c, "", "");
  // A factor of -0.5 towards magenta on the red sector.
  c.data.matrix[0 * 6 + 4] = -50;
  (void)BuildMatrixLayer12(c.data.matrix, &c.layer, nullptr, nullptr, false, false, nullptr);
  CHECK(c.layer.anyNonZero);
  BuildCalibrationLut8(c.lut8.get(), c.layer, &c.data.target);
  // Only the target is passed in, not the layer, so the matrix cannot reach this table.
  BuildCalibrationLut16(c.lut16.get(), c.data.target);

  ColourLut3D identity;
  FillIdentityGrid8(&identity);
  CHECK(c.lut8->values != identity.values);
  const std::size_t red = ColourLut3D::Index(32, 0, 0);
  CHECK(c.lut8->values[red] == 255);
  CHECK(c.lut16->values[ColourLut3D16::Index(32, 16, 1)] == 65535);
  // Grid steps are 2048 apart: 16 gives 32768 and 1 gives 2048, while 32 would give 65536 and is
  // held at 65535.
  CHECK(c.lut16->values[ColourLut3D16::Index(32, 16, 1) + 1] == 16 * 2048);
  CHECK(c.lut16->values[ColourLut3D16::Index(32, 16, 1) + 2] == 2048);
  FreeCalibration(&c);
  CHECK_FALSE(c.lut8);
}

TEST_CASE("a fitted table fills both tables; the reset state gives identities") {
  It8Calibration c;
  InitCalibration(&c, "", "");
  ColourLut3D identity;
  FillIdentityGrid8(&identity);
  CHECK(c.lut8->values == identity.values);  // reset: identity fitted table
  CHECK(c.lut16->values[ColourLut3D16::Index(0, 0, 32) + 2] == 65535);

  c.data.target.fitData = true;
  std::fill(c.data.target.fittedTable.begin(), c.data.target.fittedTable.end(), 0.25);
  // Entries outside 0 to 1 are limited: -1 becomes 0, and 2 becomes 255 or 65535.
  c.data.target.fittedTable[0] = -1;
  c.data.target.fittedTable[1] = 2;
  BuildCalibrationLut8(c.lut8.get(), c.layer, &c.data.target);
  BuildCalibrationLut16(c.lut16.get(), c.data.target);
  // A quarter of 255 is 63.75 and is stored as 64; a quarter of 65535 is 16383.75 and is stored as
  // 16384.
  CHECK(c.lut8->values[5] == 64);
  CHECK(c.lut8->values[0] == 0);
  CHECK(c.lut8->values[1] == 255);
  CHECK(c.lut16->values[5] == 16384);
  CHECK(c.lut16->values[1] == 65535);
}

TEST_CASE("a calibration that cannot be read asks the caller to clear the name") {
  It8Calibration c;
  InitCalibration(&c, "", "");
  CHECK_FALSE(LoadCalibration(&c, "/nowhere/", "Missing"));
  CHECK_FALSE(c.layer.anyNonZero);
  // An empty name asks for no calibration, so nothing fails and the caller has no name to clear.
  CHECK(LoadCalibration(&c, "/nowhere/", ""));
}

}  // namespace
}  // namespace vq
