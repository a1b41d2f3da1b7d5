#pragma once
// Selective corrections over a rectangle of a DIB section's own rows, as over a packed
// bitmap (colorcorrect/dib_corrections.h). A bitmap that is no DIB section is left alone.
#include <windows.h>

#include "colorcorrect/dib_corrections.h"

namespace vq {

// As ApplySelectiveColorToDibRect; the masks are addressed from the rectangle's origin
// moved by (regionX, regionY).
void ApplyMaskToBitmapRows(HBITMAP section, const std::int16_t* sixColourMatrix,
                           SectorRecordSet* set, DibRect rect, const char* maskName,
                           const ShortRect* maskRect, bool mapFlag, const CorrectionLayerList* list,
                           LayerTables* tables, MaskEnvironment* environment, std::int32_t regionX,
                           std::int32_t regionY);
// Every row of the rectangle through the 8-bit table, unmasked.
void ApplyRegionCorrectionToBitmapRect(HBITMAP section, const ColourLut3D* table, DibRect rect);

}  // namespace vq
