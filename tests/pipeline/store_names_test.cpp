/*
 * Pins down, as exact strings, the file names built for a device and a scan mode, then checks that
 * unsafe text never gets into a name. A StoreDevice supplies the model and vendor text, and the
 * flags of a StoreMode pick the letters in front of the bracket. A refused part shows as an empty
 * optional, not as a repaired name.
 */
#include <doctest/doctest.h>

#include <string>

#include "pipeline/store_names.h"

using namespace vq;

TEST_CASE("file names carry the device and the mode") {
  // The vendor's trailing spaces must not reach a name: the results below are "QZ_WPX (Vendor)"
  // and "QZ (Vendor Scan).prf" with a single space.
  const StoreDevice device{"Vendor Model", "Vendor   "};
  StoreMode mode;
  mode.transparency = true;
  CHECK(PreviewCacheFileName(device, mode) == "QZprevT (Vendor Model)");
  mode = {};
  mode.feeder = true;
  CHECK(PreviewCacheFileName(device, mode) == "QZprevO (Vendor Model)");
  // The feeder flag is still set from above; position 3 puts its digit where the O stood.
  mode.feederPosition = 3;
  CHECK(PreviewCacheFileName(device, mode) == "QZprev3 (Vendor Model)");
  mode = {};
  mode.transparency = true;
  mode.negative = true;
  CHECK(ZoomCacheFileName(device, mode) == "QZzoomTN (Vendor Model)");
  CHECK(DevicePreferenceFileName(device) == "QZ (Vendor Model).prf");
  CHECK(DevicePreferenceFileName(device, "Scan") == "QZ (Vendor Scan).prf");
  CHECK(SharpenCacheFileName(device, {}, true) == "QZdscr (Vendor Model)");
  CHECK(DustRemovalFileName(device, false) == "QZ_WPX (Vendor)");
  CHECK(DustRemovalFileName(device, true) == "QZ_WPX_IR (Vendor)");
  CHECK(DustRemovalUndoFileName(device) == "QZ_WPXUndo (Vendor)");
  CHECK(PixelCloningFileName(device) == "QZclone (Vendor Model).raw");
  CHECK(AppPreferenceFileName() == "QZApp (TiffQuibo).prf");

  StoreMode calibration;
  CHECK(CalibrationProfileFileName(calibration) == "QZ_R (VRX)");
  calibration.infrared = true;
  // With both flags set the feeder decides and gives O; K needs infrared without the feeder.
  calibration.feeder = true;
  CHECK(CalibrationProfileFileName(calibration) == "QZ_O (VRX)");
  calibration.feeder = false;
  CHECK(CalibrationProfileFileName(calibration) == "QZ_K (VRX)");
}

TEST_CASE("no device name can steer a path, and a missing device gives a legal name") {
  const StoreDevice none{"", "Vendor"};
  const auto name = LargePreviewCacheFileName(none, {});
  REQUIRE(name);
  CHECK(IsSafeFileNamePart(*name));
  CHECK(name->find('?') == std::string::npos);
  CHECK_FALSE(IsSafeFileNamePart(""));
  for (const char* bad : {"..\\..\\Windows", "a/b", "C:", "x*y", "tab\there", ".."}) {
    CAPTURE(bad);
    CHECK_FALSE(IsSafeFileNamePart(bad));
    CHECK_FALSE(DevicePreferenceFileName({bad, "Vendor"}).has_value());
  }
  // Dust removal names use the vendor, so here the vendor is the part that must be checked.
  CHECK_FALSE(DustRemovalFileName({"Model", "Ven/dor"}, false).has_value());
}
