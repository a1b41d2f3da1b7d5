/*
 * Corrects a rectangle of a bitmap in place, passing each row as both source and destination. The
 * rectangle is clipped to the bitmap first, but mask coordinates are still counted from the corner
 * the caller asked for, so clipping does not shift the mask. ApplyLayersToDib sends each active
 * layer to one of the other two functions, and each layer finishes the whole rectangle before the
 * next begins.
 */
#include "colorcorrect/dib_corrections.h"

#include <span>

namespace vq {
namespace {

// Pixel step of the bitmap and the address of the red byte of a pixel (blue, green, red in
// memory, so the channels are walked with offset -1).
struct DibRows {
  // Held by reference, so the view must outlive this helper.
  const DibView& dib;
  DibRect rect;
  // Check this before using the other members, because Count is only meaningful for a rectangle
  // that is not empty.
  [[nodiscard]] bool Usable() const { return dib.HasColourPixels() && !DibRectEmpty(rect); }
  [[nodiscard]] std::uint16_t Step() const { return static_cast<std::uint16_t>(dib.PixelBytes()); }
  [[nodiscard]] std::uint16_t Count() const {
    return static_cast<std::uint16_t>(rect.right - rect.left);
  }
  [[nodiscard]] std::uint8_t* Red(std::int32_t row) const {
    // For left = 10 at 3 bytes a pixel this is byte 10 * 3 + 2 = 32 of the row.
    return dib.Row(row) + static_cast<std::size_t>(rect.left) * dib.PixelBytes() + 2;
  }
};

}  // namespace

void ApplyRegionCorrectionToDibRect(const DibView& dib, const ColourLut3D* table,
                                    TwelveSectorSet* owner, DibRect rect, PreviewPassMode pass) {
  const DibRows rows{dib, ClipDibRect(rect, dib)};
  if (!rows.Usable() || table == nullptr) return;
  const PixelLayout layout{rows.Step(), -1};
  for (std::int32_t y = rows.rect.top; y < rows.rect.bottom; ++y) {
    std::uint8_t* red = rows.Red(y);
    // If clipping moves the left edge from -5 to 0, the mask column starts at 5.
    ApplyColourLutRow(red, red, table, rows.Count(), layout, layout,
                      static_cast<std::uint16_t>(rows.rect.left - rect.left),
                      static_cast<std::uint16_t>(y - rect.top),
                      owner != nullptr ? &owner->mask : nullptr, pass);
  }
}

void ApplySelectiveColorToDibRect(const DibView& dib, const std::int16_t* sixColourMatrix,
                                  SectorRecordSet* set, DibRect rect, const char* maskName,
                                  const ShortRect* maskRect, bool mapFlag,
                                  const CorrectionLayerList* list, LayerTables* tables,
                                  MaskEnvironment* environment, PreviewPassMode pass,
                                  std::int32_t regionX, std::int32_t regionY) {
  const DibRows rows{dib, ClipDibRect(rect, dib)};
  if (!rows.Usable()) return;
  // A list with its tables takes precedence; the single matrix and its set are then ignored. The
  // sets are built once, before the row loop.
  if (list != nullptr && tables != nullptr) {
    (void)BuildLayerLuts(maskRect, mapFlag, *list, tables, false, environment);
    for (std::int32_t y = rows.rect.top; y < rows.rect.bottom; ++y) {
      std::uint8_t* red = rows.Red(y);
      ApplyColourLayers8(red, red, rows.Count(), rows.Step(), -1,
                         static_cast<std::uint16_t>(rows.rect.left - rect.left + regionX),
                         static_cast<std::uint16_t>(y - rect.top + regionY), *list, tables, pass);
    }
    // The sets live only for this call. In the single-matrix path below, the caller's set stays
    // filled.
    FreeColourLayers(*list, tables);
    return;
  }
  if (set == nullptr || sixColourMatrix == nullptr) return;
  (void)BuildSelectiveLayer6(
      std::span<const std::int16_t, kSixSectorEntries>(sixColourMatrix, kSixSectorEntries), set,
      maskName, maskRect, mapFlag, kMaskRecordType, false, environment);
  for (std::int32_t y = rows.rect.top; y < rows.rect.bottom; ++y) {
    std::uint8_t* red = rows.Red(y);
    ApplyColourMatrixRow8(red, red, set->records, rows.Count(), rows.Step(), -1,
                          static_cast<std::uint16_t>(rows.rect.left - rect.left + regionX),
                          static_cast<std::uint16_t>(y - rect.top + regionY), &set->mask, pass);
  }
}

void ApplyLayersToDib(const DibView& dib, DibRect rect, const ShortRect* maskRect, bool mapFlag,
                      const CorrectionLayerList& list, LayerTables* tables, bool useMasks,
                      MaskEnvironment* environment, PreviewPassMode pass) {
  for (int i = 0; i < LayerCount(list); ++i) {
    const CorrectionLayer& layer = list.layers[i];
    if (!layer.IsActive()) continue;
    const auto n = static_cast<std::size_t>(i);
    if (layer.IsSixSector()) {
      char name[kLayerMaskNameBytes] = {};
      if (useMasks) CopyMaskName(name, layer.maskName);
      // Null list and tables select the single-matrix path.
      ApplySelectiveColorToDibRect(dib, layer.sixSectorMatrix, &tables->six[n], rect, name,
                                   maskRect, mapFlag, nullptr, nullptr, environment, pass);
    } else {
      // Uses the table and mask as they were last rebuilt, so useMasks has no effect here. A
      // missing table leaves the bitmap unchanged.
      ApplyRegionCorrectionToDibRect(dib, tables->luts[n].get(), &tables->twelve[n], rect, pass);
    }
  }
}

}  // namespace vq
