/*
 * Keeps the application's callbacks in one function-local static; setting replaces them all, and
 * readers get a reference to it.
 */
#include "raw/picture_settings_host.h"

#include <utility>

namespace vq {
namespace {

PictureSettingsHost& InstalledHost() {
  static PictureSettingsHost host;
  return host;
}

}  // namespace

void SetPictureSettingsHost(PictureSettingsHost host) { InstalledHost() = std::move(host); }

const PictureSettingsHost& PictureSettingsHostOf() { return InstalledHost(); }

}  // namespace vq
