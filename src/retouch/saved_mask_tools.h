#pragma once
// The saved-mask tools of the selective colour dialog's "Red Eye:" row: the combo of the
// image source's red-eye regions with its commands, and the mask-tool button with its menu of
// the lasso, polygon and brush tools.
#include <cstdint>
#include <memory>

#include "colorcorrect/mask_row.h"

namespace vq {

// The row for the dialog; `rememberedTool` is the options byte that keeps the tool (values
// other than 1 to 3 mean the lasso).
[[nodiscard]] std::unique_ptr<MaskRow> MakeSavedMaskTools(const MaskRowContext& context,
                                                          std::uint8_t* rememberedTool);

}  // namespace vq
