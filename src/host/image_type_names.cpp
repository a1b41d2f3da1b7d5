/*
 * Builds the lists of image type names from string resources, with a store's presets appended
 * behind them. A name's position in the result follows the id table, so the first preset comes
 * right after the last built-in name.
 */
#include "host/image_type_names.h"

#include <iterator>

#include "host/resource_ids.h"
#include "tone/image_type_presets.h"
#include "ui/image_type.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr int kImageTypeNames[] = {
    IDS_IMAGE_TYPE_STANDARD,       IDS_IMAGE_TYPE_LANDSCAPE,   IDS_IMAGE_TYPE_SKIN_TONES,
    IDS_IMAGE_TYPE_GOLD_TONES,     IDS_IMAGE_TYPE_TECHNIC,     IDS_IMAGE_TYPE_EVENING,
    IDS_IMAGE_TYPE_SNOW,           IDS_IMAGE_TYPE_NIGHT,       IDS_IMAGE_TYPE_HS_CAST,
    IDS_IMAGE_TYPE_HIGHLIGHT_CAST, IDS_IMAGE_TYPE_SHADOW_CAST, IDS_IMAGE_TYPE_USER_DEFINED};
// An id added or dropped without moving kFirstImageTypePreset stops the build here.
static_assert(std::size(kImageTypeNames) == static_cast<std::size_t>(kFirstImageTypePreset));

}  // namespace

std::vector<std::string> BuiltInImageTypeNames() {
  std::vector<std::string> names;
  for (int id : kImageTypeNames) names.push_back(LoadModuleString(id));
  return names;
}

std::vector<std::string> ImageTypeListNames(ResourceFile store) {
  std::vector<std::string> names = BuiltInImageTypeNames();
  for (std::string& name : ImageTypePresetNames(store)) names.push_back(std::move(name));
  return names;
}

}  // namespace vq
