#pragma once
// Selective corrections applied to a rectangle of a 24- or 32-bit bitmap, for the preview
// and the tool dialogs. Coordinates count rows from the start of the pixel data; masks are
// built for the mask rectangle and addressed from the corrected rectangle's origin.
#include "colorcorrect/correction_layers.h"
#include "colorcorrect/twelve_sector_set.h"
#include "ui/dib_layout.h"

namespace vq {

// Applies the 8-bit table to each row of the rectangle through the owner's mask.
void ApplyRegionCorrectionToDibRect(const DibView& dib, const ColourLut3D* table,
                                    TwelveSectorSet* owner, DibRect rect,
                                    PreviewPassMode pass = PreviewPassMode::Normal);

// With a layer list: builds its sets, applies them row by row and frees them. Otherwise
// builds `set` from the six-colour matrix (and mask) and applies it. The masks are addressed
// from the rectangle's origin moved by (regionX, regionY).
void ApplySelectiveColorToDibRect(const DibView& dib, const std::int16_t* sixColourMatrix,
                                  SectorRecordSet* set, DibRect rect, const char* maskName,
                                  const ShortRect* maskRect, bool mapFlag,
                                  const CorrectionLayerList* list, LayerTables* tables,
                                  MaskEnvironment* environment,
                                  PreviewPassMode pass = PreviewPassMode::Normal,
                                  std::int32_t regionX = 0, std::int32_t regionY = 0);

// Every active layer: six-sector layers rebuilt from their matrix and applied with their
// mask (or none when masks are not wanted); twelve-sector layers through their table and
// the mask of their set (RebuildTwelveSectorLayers fills both).
void ApplyLayersToDib(const DibView& dib, DibRect rect, const ShortRect* maskRect, bool mapFlag,
                      const CorrectionLayerList& list, LayerTables* tables, bool useMasks,
                      MaskEnvironment* environment, PreviewPassMode pass = PreviewPassMode::Normal);

}  // namespace vq
