/*
 * Builds the 8- and 16-bit calibration tables from a calibration file's fitted table, or from
 * fallbacks when it has none. LoadCalibration reads or resets the data, then rebuilds the sector
 * layer and lastly the tables, since the 8-bit fallback is computed from that layer.
 */
#include "colorcorrect/calibration_tables.h"

#include <algorithm>
#include <cmath>

#include "colorcorrect/correction_layers.h"
#include "colorcorrect/twelve_sector_set.h"

namespace vq {
namespace {

// Rounds to nearest and clamps: at a maximum of 255, a fitted 0.5 becomes 128 and 1.2 becomes 255.
template <class T>
void ScaleFitted(ColourLut3DOf<T>* table, const It8TargetData& target, double maximum) {
  for (std::size_t i = 0; i < kLutValueCount; ++i) {
    const double v = std::trunc(target.fittedTable[i] * maximum + 0.5);
    table->values[i] = static_cast<T>(std::clamp(v, 0.0, maximum));
  }
}

}  // namespace

void FillIdentityGrid16(ColourLut3D16* table) {
  auto level = [](int s) {
    // The last step is set apart to reach full scale, which a multiple of 2048 cannot hit.
    return static_cast<std::uint16_t>(s < kLutGridPoints - 1 ? s * 2048 : 65535);
  };
  for (int a = 0; a < kLutGridPoints; ++a)
    for (int b = 0; b < kLutGridPoints; ++b)
      for (int c = 0; c < kLutGridPoints; ++c) {
        std::uint16_t* p = table->values.data() + ColourLut3D16::Index(a, b, c);
        p[0] = level(a);
        p[1] = level(b);
        p[2] = level(c);
      }
}

void BuildCalibrationLut8(ColourLut3D* table, const TwelveSectorSet& layer,
                          const It8TargetData* fitted) {
  if (table == nullptr) return;
  if (fitted != nullptr && fitted->HasFittedTable()) {
    ScaleFitted(table, *fitted, 255.0);
    return;
  }
  BuildSectorLut8(table, layer);
}

void BuildCalibrationLut16(ColourLut3D16* table, const It8TargetData& target) {
  if (table == nullptr) return;
  if (target.HasFittedTable()) {
    ScaleFitted(table, target, 65535.0);
    return;
  }
  FillIdentityGrid16(table);
}

bool LoadCalibration(It8Calibration* c, const std::string& folder, const std::string& name) {
  // An empty name skips the read and takes the reset path, yet counts as success in the return
  // value.
  const bool read = !name.empty() && ReadCalibrationFile(folder, name, &c->data);
  if (!read) ResetCalibration(&c->data);
  (void)BuildMatrixLayer12(c->data.matrix, &c->layer, nullptr, nullptr, false, false, nullptr);
  BuildCalibrationLut8(c->lut8.get(), c->layer, &c->data.target);
  BuildCalibrationLut16(c->lut16.get(), c->data.target);
  return read || name.empty();
}

void InitCalibration(It8Calibration* c, const std::string& folder, const std::string& name) {
  c->layer.entries.clear();
  ClearMaskRegionRecord(&c->layer.mask);
  // Both tables must exist before LoadCalibration, because the builders skip a null table without
  // reporting it.
  c->lut8 = std::make_unique<ColourLut3D>();
  c->lut16 = std::make_unique<ColourLut3D16>();
  (void)LoadCalibration(c, folder, name);
}

void FreeCalibration(It8Calibration* c) {
  FreeSelectiveLayer12(&c->layer);
  c->lut8.reset();
  c->lut16.reset();
}

}  // namespace vq
