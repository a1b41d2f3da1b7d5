#pragma once
// The IT8 calibration as the processing chain applies it: the file's matrix as a
// twelve-sector correction set, and the 8- and 16-bit lookup tables that input mode
// "calibration" passes every row through.
#include <memory>
#include <string>

#include "color/it8_calibration.h"
#include "colorcorrect/colour_lut_3d.h"
#include "colorcorrect/sector_engines.h"

namespace vq {

struct It8Calibration {
  It8CalibrationData data;
  TwelveSectorSet layer;
  std::unique_ptr<ColourLut3D> lut8;
  std::unique_ptr<ColourLut3D16> lut16;
};

// With a fitted table, its values scaled to 0..255; otherwise the identity grid passed
// through the set's entries. A null table does nothing.
void BuildCalibrationLut8(ColourLut3D* table, const TwelveSectorSet& layer,
                          const It8TargetData* fitted);
// The fitted table scaled to 0..65535, else the identity grid: the matrix never reaches it.
void BuildCalibrationLut16(ColourLut3D16* table, const It8TargetData& target);
// Grid step s holds s x 2048, the last one 65535.
void FillIdentityGrid16(ColourLut3D16* table);

// Reads the calibration file `name` of `folder` (empty: none) and rebuilds the set and both
// tables; after a failed read they are built from the reset state. False when a name was
// given and could not be read: the caller then clears the stored name.
[[nodiscard]] bool LoadCalibration(It8Calibration* calibration, const std::string& folder,
                                   const std::string& name);
// Allocates the tables and loads, at start.
void InitCalibration(It8Calibration* calibration, const std::string& folder,
                     const std::string& name);
void FreeCalibration(It8Calibration* calibration);

}  // namespace vq
