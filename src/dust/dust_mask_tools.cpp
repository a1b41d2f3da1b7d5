/*
 * Holds the mask tools in a single static record; installing overwrites it in place, so references
 * already handed out see the new tools.
 */
#include "dust/dust_mask_tools.h"

#include <utility>

namespace vq {
namespace {

DustMaskTools& InstalledTools() {
  static DustMaskTools tools;
  return tools;
}

}  // namespace

void SetDustMaskTools(DustMaskTools tools) { InstalledTools() = std::move(tools); }
const DustMaskTools& DustMaskToolsOf() { return InstalledTools(); }

}  // namespace vq
