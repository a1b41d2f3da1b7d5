#pragma once
// Up to four selective correction layers per frame, stored inside the frame settings, the
// working sets a processing run builds from them, and the module's own six-sector sets:
// the default sector set, the set of the six automatic sector values and the set behind the
// six-colour page.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "colorcorrect/colour_lut_3d.h"
#include "colorcorrect/mask_region.h"
#include "colorcorrect/sector_engines.h"
#include "core/short_rect.h"

namespace vq {

inline constexpr int kMaxCorrectionLayers = 4;
inline constexpr std::size_t kLayerMaskNameBytes = 256;

enum class LayerKind : std::int32_t { SixSector = 1, TwelveSector = 2 };

// One stored layer; `kind` 1 is a six-sector layer, any other value a twelve-sector one.
struct CorrectionLayer {
  std::int32_t active;  // the engines test the low byte
  std::int32_t kind;
  char maskName[kLayerMaskNameBytes];  // zero-terminated; empty = no mask
  std::int16_t sixSectorMatrix[kSixSectorEntries];
  std::int16_t twelveSectorMatrix[kTwelveSectorEntries];

  [[nodiscard]] bool IsActive() const { return (active & 0xFF) != 0; }
  [[nodiscard]] bool IsSixSector() const {
    return kind == static_cast<std::int32_t>(LayerKind::SixSector);
  }
};
static_assert(sizeof(CorrectionLayer) == 480);
static_assert(offsetof(CorrectionLayer, maskName) == 8);
static_assert(offsetof(CorrectionLayer, sixSectorMatrix) == 264);
static_assert(offsetof(CorrectionLayer, twelveSectorMatrix) == 336);

struct CorrectionLayerList {
  std::int16_t count;    // layers in use
  std::int16_t current;  // the layer being edited
  CorrectionLayer layers[kMaxCorrectionLayers];
};
static_assert(sizeof(CorrectionLayerList) == 1924);
static_assert(offsetof(CorrectionLayerList, layers) == 4);

// A new layer: all zero but active and six-sector.
[[nodiscard]] CorrectionLayer MakeNewLayer();
// The number of layers a list really holds: its count limited to 0..4.
[[nodiscard]] int LayerCount(const CorrectionLayerList& list);
// Repairs a list that came from a store, the clipboard or a job: count and current layer in
// range, every mask name terminated. Returns whether anything changed.
bool SanitizeCorrectionLayers(CorrectionLayerList* list);
// Copies a zero-terminated name into a fixed field, cut to fit and always terminated.
void CopyMaskName(std::span<char> destination, std::span<const char> source);

// A six-sector correction set: records only for non-zero entries, in matrix order.
struct SectorRecordSet {
  std::vector<SectorRecord> records;  // room for 36 once built
  MaskRegionRecord mask;
  [[nodiscard]] int Count() const { return static_cast<int>(records.size()); }
};

// The six-colour page's state, kept with the set it edits.
struct MatrixPageState {
  std::int32_t selectedSector = 0;
  std::int32_t wheelFullScale = 50;
  bool linkComponents = false;
  std::array<std::uint8_t, kSixSectors> sectorSelection{1, 0, 0, 0, 0, 0};
};

// The sets of one processing run or preview render, set i belonging to layer i.
struct LayerTables {
  std::array<SectorRecordSet, kMaxCorrectionLayers> six;
  std::array<TwelveSectorSet, kMaxCorrectionLayers> twelve;
  std::array<std::unique_ptr<ColourLut3D>, kMaxCorrectionLayers> luts;
};

inline constexpr std::int16_t kLayerOutOfMemory = -108;

// Rebuilds the set's records from a 6 x 6 matrix (row = sector, column = correction colour)
// and, when a mask name and a rectangle are given, its mask. 0, kLayerOutOfMemory (set
// unchanged) or the result of PrepareMaskRegion.
[[nodiscard]] std::int16_t BuildSelectiveLayer6(
    std::span<const std::int16_t, kSixSectorEntries> matrix, SectorRecordSet* set,
    const char* maskName, const ShortRect* rect, bool mapThroughFrame, FourCC recordType,
    bool mapThroughOrientation, MaskEnvironment* environment);

// Builds the set of every active layer with its mask; the result of the last build.
[[nodiscard]] std::int16_t BuildLayerLuts(const ShortRect* rect, bool mapThroughFrame,
                                          const CorrectionLayerList& list, LayerTables* tables,
                                          bool mapThroughOrientation, MaskEnvironment* environment);
// Rebuilds each active twelve-sector layer's set (with its mask when asked) and samples it
// into the layer's table, for corrections applied to bitmaps through the table.
void RebuildTwelveSectorLayers(const ShortRect* rect, bool mapThroughFrame,
                               const CorrectionLayerList& list, LayerTables* tables, bool useMasks,
                               MaskEnvironment* environment);

// Applies every active layer in order to one row; pass the same row as source and
// destination so that each layer works on the output of the one before.
void ApplyColourLayers8(const std::uint8_t* source, std::uint8_t* destination, std::uint16_t count,
                        std::uint16_t step, std::int16_t channelOffset, std::uint16_t x,
                        std::uint16_t y, const CorrectionLayerList& list, LayerTables* tables,
                        PreviewPassMode pass = PreviewPassMode::Normal);
void ApplyColourLayers16(const std::uint16_t* source, std::uint16_t* destination,
                         std::uint16_t count, std::uint16_t step, std::uint16_t channelOffset,
                         std::uint16_t x, std::uint16_t y, const CorrectionLayerList& list,
                         LayerTables* tables);

void FreeSelectiveLayer6(SectorRecordSet* set);
void FreeSelectiveLayer12(TwelveSectorSet* set);
// Frees the set of every layer of the count, active or not.
void FreeColourLayers(const CorrectionLayerList& list, LayerTables* tables);
// Clears every set and allocates the four tables; false when memory is short.
[[nodiscard]] bool InitLayerTables(LayerTables* tables);
void FreeLayerTables(LayerTables* tables);

// Sector values in hue order red, yellow, green, cyan, blue, magenta.
using SectorValues = std::array<std::int16_t, kSixSectors>;

// Fills `values` from six levels (0..255, hue order; levels below 1 become 1) and a strength.
void ComputeSectorGains(SectorValues* values, std::array<std::int32_t, kSixSectors>* levels,
                        std::int8_t strength);
[[nodiscard]] bool HasSectorValues(const SectorValues* values);
// The six-sector matrix that the sector values stand for.
[[nodiscard]] std::array<std::int16_t, kSixSectorEntries> SectorValueMatrix(
    const SectorValues& values);

// The module-wide selective correction state of one start-to-finish run.
struct ColourCorrectionState {
  SectorRecordSet defaultSectorSet;
  SectorRecordSet sectorValueSet;
  SectorRecordSet matrixDialogSet;
  MatrixPageState matrixPage;
  TwelveSectorSet workingTwelveSectorSet;
  LayerTables layerTables;
};

// The default sector matrix: every sector is moved towards grey.
[[nodiscard]] const std::array<std::int16_t, kSixSectorEntries>& DefaultSectorMatrix();

// Rebuilds the sector-value set; null or all-zero values empty it.
void ApplySixColorMatrix(ColourCorrectionState* state, const SectorValues* values);
void ResetColourCorrection(ColourCorrectionState* state);
void FreeColourCorrectionState(ColourCorrectionState* state);

}  // namespace vq
