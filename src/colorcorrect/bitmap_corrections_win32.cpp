/*
 * Lets the DIB corrections work directly on a bitmap's own pixels: each function asks
 * ViewDibSection for a view and passes it on with the caller's arguments.
 */
#include "colorcorrect/bitmap_corrections.h"

#include "ui/gdi_bitmaps.h"

namespace vq {

void ApplyMaskToBitmapRows(HBITMAP section, const std::int16_t* sixColourMatrix,
                           SectorRecordSet* set, DibRect rect, const char* maskName,
                           const ShortRect* maskRect, bool mapFlag, const CorrectionLayerList* list,
                           LayerTables* tables, MaskEnvironment* environment, std::int32_t regionX,
                           std::int32_t regionY) {
  // Without a view the call returns silently, so the caller gets no sign that nothing was
  // corrected.
  if (const auto view = ViewDibSection(section)) {
    ApplySelectiveColorToDibRect(*view, sixColourMatrix, set, rect, maskName, maskRect, mapFlag,
                                 list, tables, environment, PreviewPassMode::Normal, regionX,
                                 regionY);
  }
}

void ApplyRegionCorrectionToBitmapRect(HBITMAP section, const ColourLut3D* table, DibRect rect) {
  if (const auto view = ViewDibSection(section))
    ApplyRegionCorrectionToDibRect(*view, table, nullptr, rect);
}

}  // namespace vq
