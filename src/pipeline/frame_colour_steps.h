#pragma once
// The colour corrections of one frame that follow its tone curves and input colour: the
// camera-raw saturation, the six global colour values and the frame's selective correction
// layers. The preview's frame areas and the final image both apply them through this one
// object, built once per rendering or run, so that what the preview shows is what the output
// gets. Masked layers use the masks the environment gives; without one a layer corrects the
// whole frame.
#include <array>
#include <cstdint>
#include <memory>

#include "colorcorrect/correction_layers.h"
#include "colorcorrect/mask_region.h"
#include "ui/frame_settings.h"
#include "ui/dib_layout.h"

namespace vq {

// The frame's stored layer list, repaired for use (count in range, names terminated).
[[nodiscard]] CorrectionLayerList FrameLayers(const FrameSettings& frame);
// True when any active layer of the frame has a non-zero entry.
[[nodiscard]] bool FrameHasLayersInUse(const FrameSettings& frame);

class FrameColourSteps {
 public:
  FrameColourSteps() = default;
  ~FrameColourSteps();
  FrameColourSteps(const FrameColourSteps&) = delete;
  FrameColourSteps& operator=(const FrameColourSteps&) = delete;

  // Builds the frame's sets for rows of `area` (the frame's rectangle in the pixels the rows
  // are counted in; masks are fitted to it). Only colour frames of 8 or 16 bits have colour
  // steps; false when memory is short (nothing is then applied). `negativeSet`, given for a
  // film negative, is the application's default sector set, applied first to every pixel; it
  // must outlive the steps.
  [[nodiscard]] bool Build(const FrameSettings& frame, const ShortRect& area,
                           MaskEnvironment* masks = nullptr,
                           const SectorRecordSet* negativeSet = nullptr);
  void Release();
  // Nothing to apply: every row stays as it is.
  [[nodiscard]] bool Empty() const {
    return negative_ == nullptr && !saturate_ && sectorValues_.Count() == 0 && !layers_;
  }

  // Planar rows: `lines` rows of `width` red samples, then green, then blue, `lineStep`
  // samples apart, the planes `planeStep` samples apart. `firstLine` counts rows from the top
  // of the area. False when a step failed.
  [[nodiscard]] bool ApplyPlanar8(std::uint8_t* rows, std::int32_t lines, std::int32_t width,
                                  std::int64_t lineStep, std::int64_t planeStep,
                                  std::int32_t firstLine);
  [[nodiscard]] bool ApplyPlanar16(std::uint16_t* rows, std::int32_t lines, std::int32_t width,
                                   std::int64_t lineStep, std::int64_t planeStep,
                                   std::int32_t firstLine);
  // A rectangle of a 32-bit bitmap of B, G, R, 0 pixels whose top left is the area's.
  [[nodiscard]] bool ApplyDib(const DibView& dib, const DibRect& rect);

 private:
  template <class T>
  [[nodiscard]] bool ApplyPlanar(T* rows, std::int32_t lines, std::int32_t width,
                                 std::int64_t lineStep, std::int64_t planeStep,
                                 std::int32_t firstLine);

  const SectorRecordSet* negative_ = nullptr;
  std::int8_t saturation_ = 0;
  bool saturate_ = false;
  double saturationMatrix_[9] = {};
  SectorRecordSet sectorValues_;
  CorrectionLayerList layerList_{};
  std::unique_ptr<LayerTables> layers_;
  ShortRect area_{};
};

}  // namespace vq
