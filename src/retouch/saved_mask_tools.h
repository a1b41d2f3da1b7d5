#pragma once
// The saved-mask tools of the selective colour dialog's mask rows: the combo of the stored
// regions with its commands (the image source's red-eye regions, or the masks of the
// preferences for the current layer), and the mask-tool button with its menu of the lasso,
// polygon and brush tools.
#include <cstdint>
#include <memory>

#include "colorcorrect/mask_row.h"

namespace vq {

// The row of the context's kind; `rememberedTool` is the options byte that keeps its tool
// (values other than 1 to 3 mean the lasso).
[[nodiscard]] std::unique_ptr<MaskRow> MakeSavedMaskTools(const MaskRowContext& context,
                                                          std::uint8_t* rememberedTool);

}  // namespace vq
