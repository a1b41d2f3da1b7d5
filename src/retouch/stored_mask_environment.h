#pragma once
// The stored masks as the colour engines and the dust removal take them: loaded from the
// record stores of the installed region host and turned by its preview orientation.
#include "colorcorrect/mask_region.h"

namespace vq {

class StoredMaskEnvironment final : public MaskEnvironment {
 public:
  [[nodiscard]] std::unique_ptr<MaskRegion> LoadRegionRecord(std::string_view name,
                                                             FourCC recordType,
                                                             ShortRect* drawnIn) override;
  [[nodiscard]] ShortRect MapTargetRect(const ShortRect& target) override;
  [[nodiscard]] bool LeavesRegionsUnshifted() const override;
  [[nodiscard]] double SoftMaskSize() const override;
  [[nodiscard]] double PreviewScaleX() const override;
  [[nodiscard]] bool PreviewSwapsAxes() const override;
};

// The one environment; it holds nothing of its own.
[[nodiscard]] StoredMaskEnvironment& StoredMasks();

}  // namespace vq
