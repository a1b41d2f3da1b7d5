/*
 * Turns a frame's colour settings into matrices and tables, then applies them to pixel rows in
 * place. Build comes first; the planar and the bitmap methods then share its sets and one fixed
 * order: negative set, saturation, six global values, correction layers. Each step works on the
 * result of the one before, so another order would give other colours. After a failed Build the
 * object is empty and leaves rows as they are.
 */
#include "pipeline/frame_colour_steps.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "color/colour_matrix.h"
#include "raw/saturation_matrix.h"

namespace vq {
namespace {

constexpr std::int32_t kLargestRow = std::numeric_limits<std::uint16_t>::max();

bool AnyNonZero(std::span<const std::int16_t> values) {
  return std::any_of(values.begin(), values.end(), [](std::int16_t v) { return v != 0; });
}

// The matrix of the layer's own kind decides: an active six-sector layer of zeros is unused even
// if its twelve-sector matrix holds values.
bool LayerInUse(const CorrectionLayer& layer) {
  return layer.IsActive() && (layer.IsSixSector() ? AnyNonZero(layer.sixSectorMatrix)
                                                  : AnyNonZero(layer.twelveSectorMatrix));
}

// The engines count pixels and mask positions in 16 bits.
std::uint16_t Position(std::int32_t v) {
  // Holds a position at the ends of the range instead of letting it wrap: 70000 gives 65535, where
  // a plain cast would give 4464.
  return static_cast<std::uint16_t>(std::clamp(v, 0, kLargestRow));
}

}  // namespace

CorrectionLayerList FrameLayers(const FrameSettings& frame) {
  static_assert(sizeof(CorrectionLayerList) == sizeof frame.correctionLayers);
  CorrectionLayerList list;
  // The repair works on this copy, so the frame's stored list stays as it was.
  std::memcpy(&list, frame.correctionLayers, sizeof list);
  (void)SanitizeCorrectionLayers(&list);
  return list;
}

bool FrameHasLayersInUse(const FrameSettings& frame) {
  const CorrectionLayerList list = FrameLayers(frame);
  for (int i = 0; i < LayerCount(list); ++i) {
    if (LayerInUse(list.layers[i])) return true;
  }
  return false;
}

FrameColourSteps::~FrameColourSteps() { Release(); }

// Build also ends here on each failure, so that no partial set is applied. The layer list is
// needed to free its tables, so it must not be replaced before this call.
void FrameColourSteps::Release() {
  FreeSelectiveLayer6(&sectorValues_);
  if (layers_) {
    FreeColourLayers(layerList_, layers_.get());
    FreeLayerTables(layers_.get());
    layers_.reset();
  }
  saturate_ = false;
  negative_ = nullptr;
}

bool FrameColourSteps::Build(const FrameSettings& frame, const ShortRect& area,
                             MaskEnvironment* masks, const SectorRecordSet* negativeSet) {
  Release();
  area_ = area;
  if (frame.colorMode != FrameColorMode::Color || frame.bitsPerSample == 1 ||
      (frame.bitsPerSample == 16 && frame.highDynamicRange != 0)) {
    return true;  // grey, line art and unprocessed data have no colour steps
  }
  // An empty set is kept as null, so Empty and the apply methods need to test the pointer alone.
  negative_ = negativeSet != nullptr && negativeSet->Count() > 0 ? negativeSet : nullptr;
  saturation_ = frame.rawSaturation;
  // When MakeSaturationMatrix returns false the step is left out; Build does not fail for it.
  saturate_ = saturation_ != 0 && MakeSaturationMatrix(saturationMatrix_, saturation_);

  SectorValues values{};
  std::copy(std::begin(frame.hueCorrection), std::end(frame.hueCorrection), values.begin());
  if (HasSectorValues(&values) &&
      BuildSelectiveLayer6(SectorValueMatrix(values), &sectorValues_, nullptr, nullptr, false,
                           kMaskRecordType, false, nullptr) == kLayerOutOfMemory) {
    Release();
    return false;
  }

  layerList_ = FrameLayers(frame);
  // With layers_ left null, Empty can still hold and the row loops skip the layer engine.
  if (!FrameHasLayersInUse(frame)) return true;
  try {
    layers_ = std::make_unique<LayerTables>();
  } catch (const std::bad_alloc&) {
    Release();
    return false;
  }
  // A mask that cannot be loaded leaves its layer over the whole frame; only memory fails.
  (void)BuildLayerLuts(&area_, false, layerList_, layers_.get(), false, masks);
  // The result of BuildLayerLuts is dropped, so a shortage of memory is found here, as a layer in
  // use without entries. Unused layers may lack them.
  for (int i = 0; i < LayerCount(layerList_); ++i) {
    const CorrectionLayer& layer = layerList_.layers[i];
    const auto n = static_cast<std::size_t>(i);
    const bool built =
        layer.IsSixSector() ? layers_->six[n].Count() > 0 : !layers_->twelve[n].entries.empty();
    if (LayerInUse(layer) && !built) {
      Release();
      return false;
    }
  }
  return true;
}

template <class T>
bool FrameColourSteps::ApplyPlanar(T* rows, std::int32_t lines, std::int32_t width,
                                   std::int64_t lineStep, std::int64_t planeStep,
                                   std::int32_t firstLine) {
  constexpr bool kEightBit = sizeof(T) == 1;
  if (Empty() || lines < 1 || width < 1) return true;
  // The engines take the plane distance as a signed 16-bit byte step or an unsigned 16-bit
  // sample step.
  const std::int64_t largestStep =
      kEightBit ? std::numeric_limits<std::int16_t>::max() : kLargestRow;
  // Refused here because the casts below would wrap. An 8-bit row 40000 samples wide with its
  // planes side by side fails on the plane step (over 32767), though its width would fit.
  if (width > kLargestRow || planeStep > largestStep) return false;
  const RowLayout layout{static_cast<std::int32_t>(lineStep), 1,
                         static_cast<std::int32_t>(planeStep)};
  const auto count = static_cast<std::uint16_t>(width);
  // The negative set covers every pixel, hence position 0, 0 and no mask. It finishes all rows
  // first because the saturation step takes the whole block in one call.
  if (negative_ != nullptr) {
    for (std::int32_t line = 0; line < lines; ++line) {
      T* row = rows + line * lineStep;
      if constexpr (kEightBit) {
        ApplyColourMatrixRow8(row, row, negative_->records, count, 1,
                              static_cast<std::int16_t>(planeStep), 0, 0, nullptr);
      } else {
        ApplyColourMatrixRow16(row, row, negative_->records, count, 1,
                               static_cast<std::uint16_t>(planeStep), 0, 0, nullptr);
      }
    }
  }
  if (saturate_) {
    bool done = false;
    if constexpr (kEightBit) {
      done = ApplyColourMatrixBytes(saturationMatrix_, rows, rows, lines, width, layout, layout);
    } else {
      done = ApplyColourMatrixWords(saturationMatrix_, rows, rows, lines, width, layout, layout);
    }
    // The rows may already carry the negative set at this point, so after false they are not the
    // original samples.
    if (!done) return false;
  }
  for (std::int32_t line = 0; line < lines; ++line) {
    T* row = rows + line * lineStep;
    // Masks are looked up by row within the area: with firstLine 100, the sixth row passed is row
    // 105. Columns start at 0, so planar rows must begin at the area's left edge.
    const std::uint16_t y = Position(firstLine + line);
    if constexpr (kEightBit) {
      const auto offset = static_cast<std::int16_t>(planeStep);
      if (sectorValues_.Count() > 0)
        ApplyColourMatrixRow8(row, row, sectorValues_.records, count, 1, offset, 0, y, nullptr);
      if (layers_) ApplyColourLayers8(row, row, count, 1, offset, 0, y, layerList_, layers_.get());
    } else {
      const auto offset = static_cast<std::uint16_t>(planeStep);
      if (sectorValues_.Count() > 0)
        ApplyColourMatrixRow16(row, row, sectorValues_.records, count, 1, offset, 0, y, nullptr);
      if (layers_) ApplyColourLayers16(row, row, count, 1, offset, 0, y, layerList_, layers_.get());
    }
  }
  return true;
}

bool FrameColourSteps::ApplyPlanar8(std::uint8_t* rows, std::int32_t lines, std::int32_t width,
                                    std::int64_t lineStep, std::int64_t planeStep,
                                    std::int32_t firstLine) {
  return ApplyPlanar(rows, lines, width, lineStep, planeStep, firstLine);
}

bool FrameColourSteps::ApplyPlanar16(std::uint16_t* rows, std::int32_t lines, std::int32_t width,
                                     std::int64_t lineStep, std::int64_t planeStep,
                                     std::int32_t firstLine) {
  return ApplyPlanar(rows, lines, width, lineStep, planeStep, firstLine);
}

bool FrameColourSteps::ApplyDib(const DibView& dib, const DibRect& rect) {
  const DibRect r = ClipDibRect(rect, dib);
  if (Empty() || DibRectEmpty(r)) return true;
  if (dib.bitsPerPixel != 32 || r.right - r.left > kLargestRow) return false;
  constexpr std::int32_t kPixelBytes = 4;
  constexpr std::int32_t kRedByte = 2;  // B, G, R, 0: green and blue one byte lower each
  // Points at the red byte of the first pixel, so that a plane step of -1 reaches green and then
  // blue. With left 10 that is byte 42 of the row.
  std::uint8_t* first =
      dib.Row(r.top) + static_cast<std::ptrdiff_t>(r.left) * kPixelBytes + kRedByte;
  const RowLayout layout{static_cast<std::int32_t>(dib.stride), kPixelBytes, -1};
  const std::int32_t lines = r.bottom - r.top;
  const std::int32_t width = r.right - r.left;
  const auto count = static_cast<std::uint16_t>(width);
  if (negative_ != nullptr) {
    for (std::int32_t line = 0; line < lines; ++line) {
      std::uint8_t* row = first + static_cast<std::ptrdiff_t>(line) * dib.stride;
      ApplyColourMatrixRow8(row, row, negative_->records, count, kPixelBytes, -1, 0, 0, nullptr);
    }
  }
  if (saturate_ &&
      !ApplyColourMatrixBytes(saturationMatrix_, first, first, lines, width, layout, layout)) {
    return false;
  }
  // Bitmap positions become area positions for the masks: column 300 in an area starting at 260 is
  // 40.
  const std::uint16_t x = Position(r.left - area_.left);
  for (std::int32_t line = 0; line < lines; ++line) {
    std::uint8_t* row = first + static_cast<std::ptrdiff_t>(line) * dib.stride;
    const std::uint16_t y = Position(r.top + line - area_.top);
    if (sectorValues_.Count() > 0) {
      ApplyColourMatrixRow8(row, row, sectorValues_.records, count, kPixelBytes, -1, x, y, nullptr);
    }
    if (layers_)
      ApplyColourLayers8(row, row, count, kPixelBytes, -1, x, y, layerList_, layers_.get());
  }
  return true;
}

}  // namespace vq
