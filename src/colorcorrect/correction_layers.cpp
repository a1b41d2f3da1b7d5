/*
 * Turns stored layers into working sets of records and masks, runs pixel rows through those sets
 * in list order, and releases them again. Set i always belongs to layer i, and the layer's kind
 * decides whether its six-sector or its twelve-sector set is used, so a build must come before an
 * apply with the same list. The later functions derive six-sector matrices from measured levels
 * and feed them to BuildSelectiveLayer6, the builder the layers use too. The shared state is reset
 * and freed at the end.
 */
#include "colorcorrect/correction_layers.h"

#include "colorcorrect/twelve_sector_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vq {

CorrectionLayer MakeNewLayer() {
  CorrectionLayer layer{};
  layer.active = 1;
  layer.kind = static_cast<std::int32_t>(LayerKind::SixSector);
  return layer;
}

int LayerCount(const CorrectionLayerList& list) {
  // The loops over layers here take their bound from this, so a damaged count cannot index past
  // the array: 7 gives 4 and -1 gives 0.
  return std::clamp<int>(list.count, 0, kMaxCorrectionLayers);
}

bool SanitizeCorrectionLayers(CorrectionLayerList* list) {
  bool changed = false;
  const std::int16_t count = static_cast<std::int16_t>(LayerCount(*list));
  if (count != list->count) {
    list->count = count;
    changed = true;
  }
  // The current layer counts from 1 while layers exist and is 0 only for an empty list. With count
  // 3 a current of 0 becomes 1; with count 0 a current of 2 becomes 0. The count has to be
  // repaired first because it is the upper bound here.
  const std::int16_t current =
      static_cast<std::int16_t>(std::clamp<int>(list->current, count > 0 ? 1 : 0, count));
  if (current != list->current) {
    list->current = current;
    changed = true;
  }
  // Slots beyond the count are repaired as well, so raising the count later cannot bring an
  // unterminated name into use.
  for (CorrectionLayer& layer : list->layers) {
    char& last = layer.maskName[kLayerMaskNameBytes - 1];
    if (last != '\0') {
      last = '\0';
      changed = true;
    }
  }
  return changed;
}

void CopyMaskName(std::span<char> destination, std::span<const char> source) {
  if (destination.empty()) return;
  // Stops one short of the destination to leave room for the terminator: "abcdef" into 4 bytes
  // copies "abc" and a zero. The source size bounds the scan when the source has no terminator.
  std::size_t n = 0;
  while (n < source.size() && n + 1 < destination.size() && source[n] != '\0') ++n;
  std::copy_n(source.begin(), n, destination.begin());
  std::fill(destination.begin() + static_cast<std::ptrdiff_t>(n), destination.end(), '\0');
}

std::int16_t BuildSelectiveLayer6(std::span<const std::int16_t, kSixSectorEntries> matrix,
                                  SectorRecordSet* set, const char* maskName, const ShortRect* rect,
                                  bool mapThroughFrame, FourCC recordType,
                                  bool mapThroughOrientation, MaskEnvironment* environment) {
  try {
    // Reserving comes before any change, so a failed allocation leaves the old records and mask
    // intact, and the emplace_back calls below never need to reallocate.
    set->records.reserve(kSixSectorEntries);
  } catch (const std::bad_alloc&) {
    return kLayerOutOfMemory;
  }
  set->records.clear();
  for (int sector = 0; sector < kSixSectors; ++sector) {
    for (int colour = 0; colour < kSectorComponents; ++colour) {
      // The matrix is stored row by row: sector 2, colour 5 is entry 2 * 6 + 5 = 17.
      const std::int16_t p = matrix[static_cast<std::size_t>(sector * kSectorComponents + colour)];
      if (p == 0) continue;
      SectorRecord& record = set->records.emplace_back();
      record.sourceSector = sector;
      record.correction = static_cast<CorrectionColour>(colour);
      // Entries are percentages, so -19 becomes a factor of -0.19.
      record.factor = static_cast<float>(p / 100.0);
      FillAmountTable(p, &record.amounts);
    }
  }
  // The old mask goes before the early return, otherwise a rebuild without a mask name would still
  // be limited by the previous mask.
  ClearMaskRegionRecord(&set->mask);
  if (set->records.empty() || maskName == nullptr || maskName[0] == '\0' || rect == nullptr) {
    return 0;
  }
  ShortRect target = *rect;
  const bool swap =
      mapThroughOrientation && environment != nullptr && environment->PreviewSwapsAxes();
  // The mask is prepared with width and height exchanged when the preview swaps its axes. A
  // rectangle 10, 20, 310, 220 (left, top, right, bottom) is 300 by 200 and gives right 210 and
  // bottom 320; the top left corner stays.
  if (swap) {
    target.right = static_cast<std::int16_t>(target.left + ShortRectHeight(*rect));
    target.bottom = static_cast<std::int16_t>(target.top + ShortRectWidth(*rect));
  }
  const std::int16_t result =
      PrepareMaskRegion(&set->mask, maskName, target, mapThroughFrame, recordType, environment);
  // Takes the original rectangle, not the swapped one, and runs only if a region was really
  // produced.
  if (mapThroughOrientation && set->mask.region) set->mask.region->OrientToPreview(*rect);
  return result;
}

std::int16_t BuildLayerLuts(const ShortRect* rect, bool mapThroughFrame,
                            const CorrectionLayerList& list, LayerTables* tables,
                            bool mapThroughOrientation, MaskEnvironment* environment) {
  std::int16_t result = 0;
  for (int i = 0; i < LayerCount(list); ++i) {
    const CorrectionLayer& layer = list.layers[i];
    // The set of an inactive layer is not touched and may hold an earlier build; ApplyLayers skips
    // it by the same test.
    if (!layer.IsActive()) continue;
    // Needs no initial value because CopyMaskName writes the whole field, zeros after the name
    // included.
    char name[kLayerMaskNameBytes];
    CopyMaskName(name, layer.maskName);
    const auto n = static_cast<std::size_t>(i);
    result = layer.IsSixSector()
                 ? BuildSelectiveLayer6(layer.sixSectorMatrix, &tables->six[n], name, rect,
                                        mapThroughFrame, kMaskRecordType, mapThroughOrientation,
                                        environment)
                 : BuildMatrixLayer12(layer.twelveSectorMatrix, &tables->twelve[n], name, rect,
                                      mapThroughFrame, mapThroughOrientation, environment);
  }
  return result;
}

void RebuildTwelveSectorLayers(const ShortRect* rect, bool mapThroughFrame,
                               const CorrectionLayerList& list, LayerTables* tables, bool useMasks,
                               MaskEnvironment* environment) {
  for (int i = 0; i < LayerCount(list); ++i) {
    const CorrectionLayer& layer = list.layers[i];
    if (!layer.IsActive() || layer.IsSixSector()) continue;
    const auto n = static_cast<std::size_t>(i);
    // Stays empty when masks are not wanted, which is how the builder is told to make none.
    char name[kLayerMaskNameBytes] = {};
    if (useMasks) CopyMaskName(name, layer.maskName);
    (void)BuildMatrixLayer12(layer.twelveSectorMatrix, &tables->twelve[n], name, rect,
                             mapThroughFrame, false, environment);
    // Sampling has to follow the rebuild, since the table is filled from the new set. A layer
    // whose table was never allocated gets its set only.
    if (tables->luts[n]) BuildSectorLut8(tables->luts[n].get(), tables->twelve[n]);
  }
}

namespace {

// Shared by both sample depths; the callbacks carry the row arguments. If no layer has anything to
// apply, neither callback runs and the destination is not written, which is why callers with
// separate rows cannot count on a copy.
template <class T, class Six, class Twelve>
void ApplyLayers(const T* source, T* destination, const CorrectionLayerList& list,
                 LayerTables* tables, Six six, Twelve twelve) {
  const T* from = source;
  for (int i = 0; i < LayerCount(list); ++i) {
    const CorrectionLayer& layer = list.layers[i];
    if (!layer.IsActive()) continue;
    const auto n = static_cast<std::size_t>(i);
    if (layer.IsSixSector()) {
      if (tables->six[n].Count() < 1) continue;
      six(from, tables->six[n]);
    } else {
      if (tables->twelve[n].entries.empty()) continue;
      twelve(from, tables->twelve[n]);
    }
    // Reached only after a layer was applied. Skipped layers leave the pointer alone, so the first
    // layer that does apply still reads the source.
    from = destination;
  }
}

}  // namespace

void ApplyColourLayers8(const std::uint8_t* source, std::uint8_t* destination, std::uint16_t count,
                        std::uint16_t step, std::int16_t channelOffset, std::uint16_t x,
                        std::uint16_t y, const CorrectionLayerList& list, LayerTables* tables,
                        PreviewPassMode pass) {
  ApplyLayers<std::uint8_t>(
      source, destination, list, tables,
      [&](const std::uint8_t* from, SectorRecordSet& set) {
        ApplyColourMatrixRow8(from, destination, set.records, count, step, channelOffset, x, y,
                              &set.mask, pass);
      },
      [&](const std::uint8_t* from, TwelveSectorSet& set) {
        ApplySelectiveColourRow8(from, destination, set.entries, count, step, channelOffset, x, y,
                                 &set, pass);
      });
}

void ApplyColourLayers16(const std::uint16_t* source, std::uint16_t* destination,
                         std::uint16_t count, std::uint16_t step, std::uint16_t channelOffset,
                         std::uint16_t x, std::uint16_t y, const CorrectionLayerList& list,
                         LayerTables* tables) {
  ApplyLayers<std::uint16_t>(
      source, destination, list, tables,
      [&](const std::uint16_t* from, SectorRecordSet& set) {
        ApplyColourMatrixRow16(from, destination, set.records, count, step, channelOffset, x, y,
                               &set.mask);
      },
      [&](const std::uint16_t* from, TwelveSectorSet& set) {
        ApplySelectiveColourRow16(from, destination, set.entries, count, step, channelOffset, x, y,
                                  &set);
      });
}

void FreeSelectiveLayer6(SectorRecordSet* set) {
  ClearMaskRegionRecord(&set->mask);
  // Clearing alone would keep the capacity, so the shrink asks for the memory back. The set stays
  // usable because the builder reserves again.
  set->records.clear();
  set->records.shrink_to_fit();
}

void FreeSelectiveLayer12(TwelveSectorSet* set) {
  ClearMaskRegionRecord(&set->mask);
  set->entries.clear();
  set->entries.shrink_to_fit();
  set->anyNonZero = false;
}

// Chooses the set by the layer's present kind, so pass the list as it was when the sets were
// built. The lookup tables are not released here.
void FreeColourLayers(const CorrectionLayerList& list, LayerTables* tables) {
  for (int i = 0; i < LayerCount(list); ++i) {
    const auto n = static_cast<std::size_t>(i);
    if (list.layers[i].IsSixSector()) {
      FreeSelectiveLayer6(&tables->six[n]);
    } else {
      FreeSelectiveLayer12(&tables->twelve[n]);
    }
  }
}

bool InitLayerTables(LayerTables* tables) {
  for (auto& set : tables->six) FreeSelectiveLayer6(&set);
  for (auto& set : tables->twelve) FreeSelectiveLayer12(&set);
  for (auto& lut : tables->luts) {
    if (lut) continue;  // a table still held is kept for the next run
    // The non-throwing form turns a failed allocation into a false return. Tables obtained before
    // the failure stay held, and a later call fills only the gaps.
    lut.reset(new (std::nothrow) ColourLut3D{});
    if (!lut) return false;
  }
  return true;
}

void FreeLayerTables(LayerTables* tables) {
  for (auto& set : tables->six) FreeSelectiveLayer6(&set);
  for (auto& set : tables->twelve) FreeSelectiveLayer12(&set);
  for (auto& lut : tables->luts) lut.reset();
}

void ComputeSectorGains(SectorValues* values, std::array<std::int32_t, kSixSectors>* levels,
                        std::int8_t strength) {
  const int s = std::clamp<int>(strength, -50, 50);
  const double x = std::pow(4.0, s / 50.0);
  // Strength scales the target level by powers of four: -50 gives 10, 0 gives 40, 25 gives 80 and
  // 50 gives 160.
  const auto target = static_cast<std::int32_t>(x * 40.0);
  for (int i = 0; i < kSixSectors; ++i) {
    std::int32_t& c = (*levels)[static_cast<std::size_t>(i)];
    // Avoids a division by zero below, and the raised level is written back to the caller's array.
    if (c < 1) c = 1;
    // Dark levels gain in proportion to what they lack, bright ones lose half their excess. With
    // target 40, level 20 gives 30.5, kept as 30; level 60 gives -10.5, kept as -10; level 40
    // gives -0.5, kept as 0. Level 1 gives 1170 and is cut to 200.
    const double value = c < target ? (target - c) * 30.0 / c + 0.5 : ((c - target) + 1) * -0.5;
    // Truncated toward zero, then kept within the range the page offers.
    const double kept = std::clamp(std::trunc(value), -32768.0, 32767.0);
    (*values)[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(std::clamp(kept, -25.0, 200.0));
  }
}

bool HasSectorValues(const SectorValues* values) {
  return values != nullptr &&
         std::any_of(values->begin(), values->end(), [](std::int16_t v) { return v != 0; });
}

std::array<std::int16_t, kSixSectorEntries> SectorValueMatrix(const SectorValues& v) {
  // Sector rows red, green, blue, cyan, magenta, yellow take the values of their hue; each
  // row pushes towards its own colour and away from the complement, the inks doubled.
  constexpr int kValueOfRow[kSixSectors] = {0, 2, 4, 3, 5, 1};
  // Complements lie three places apart in row order: red and cyan, green and magenta, blue and
  // yellow.
  constexpr int kComplement[kSixSectors] = {3, 4, 5, 0, 1, 2};
  std::array<std::int16_t, kSixSectorEntries> matrix{};
  // Doubling can leave the 16-bit range: 20000 becomes 40000 and is held at 32767.
  auto saturate = [](int value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
  };
  for (int row = 0; row < kSixSectors; ++row) {
    const int value = v[static_cast<std::size_t>(kValueOfRow[row])];
    const int ink = 3;
    // Columns 3 to 5 are the inks. A value of 10 writes 10 under red and -20 under cyan in the red
    // row, but 20 under cyan and -10 under red in the cyan row.
    const int own = row < ink ? value : 2 * value;
    const int other = kComplement[row] < ink ? -value : -2 * value;
    matrix[static_cast<std::size_t>(row * kSixSectors + row)] = saturate(own);
    matrix[static_cast<std::size_t>(row * kSixSectors + kComplement[row])] = saturate(other);
  }
  return matrix;
}

const std::array<std::int16_t, kSixSectorEntries>& DefaultSectorMatrix() {
  // Static storage keeps the returned reference valid. Every row but red equals what
  // SectorValueMatrix gives for a value of -11; the red row has its own pair.
  static constexpr std::array<std::int16_t, kSixSectorEntries> kMatrix = {
      -19, 0,   0,   26,  0,   0,   //
      0,   -11, 0,   0,   22,  0,   //
      0,   0,   -11, 0,   0,   22,  //
      11,  0,   0,   -22, 0,   0,   //
      0,   11,  0,   0,   -22, 0,   //
      0,   0,   11,  0,   0,   -22};
  return kMatrix;
}

void ApplySixColorMatrix(ColourCorrectionState* state, const SectorValues* values) {
  // With nothing to correct the set is freed rather than rebuilt, so its memory goes too.
  if (!HasSectorValues(values)) {
    FreeSelectiveLayer6(&state->sectorValueSet);
    return;
  }
  const auto matrix = SectorValueMatrix(*values);
  (void)BuildSelectiveLayer6(matrix, &state->sectorValueSet, nullptr, nullptr, false,
                             kMaskRecordType, false, nullptr);
}

// Leaves the working twelve-sector set as it is; RestartColourCorrection empties it by freeing the
// state first. Lookup tables still held survive a reset.
void ResetColourCorrection(ColourCorrectionState* state) {
  FreeSelectiveLayer6(&state->matrixDialogSet);
  state->matrixPage = MatrixPageState{};
  (void)BuildSelectiveLayer6(DefaultSectorMatrix(), &state->defaultSectorSet, nullptr, nullptr,
                             false, kMaskRecordType, false, nullptr);
  FreeSelectiveLayer6(&state->sectorValueSet);
  (void)InitLayerTables(&state->layerTables);
}

void FreeColourCorrectionState(ColourCorrectionState* state) {
  FreeSelectiveLayer6(&state->matrixDialogSet);
  FreeSelectiveLayer6(&state->defaultSectorSet);
  FreeSelectiveLayer6(&state->sectorValueSet);
  FreeSelectiveLayer12(&state->workingTwelveSectorSet);
  FreeLayerTables(&state->layerTables);
}

}  // namespace vq
