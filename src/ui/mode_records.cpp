#include "ui/mode_records.h"

#include <algorithm>

#include "core/resource_file.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

constexpr std::int32_t kModeRecordId = 128;
constexpr FourCC kTdemType = MakeFourCC("Tdem");
constexpr FourCC kTmffType = MakeFourCC("tmFF");

ResourceFile Store() {
  return Shell().preferencesStore ? Shell().preferencesStore() : ResourceFile{};
}

bool ReadMode(FourCC type, std::uint8_t* mode) {
  return ReadRecord(Store(), type, kModeRecordId, mode, sizeof *mode);
}

bool WriteMode(FourCC type, int mode) {
  const auto value = static_cast<std::uint8_t>(mode);
  return AddRecord(Store(), type, kModeRecordId, &value, sizeof value, "").IsOk();
}

}  // namespace

int GetTdemMode() {
  std::uint8_t mode = 0;
  if (!ReadMode(kTdemType, &mode)) return 1;
  return std::min<int>(mode, 3);
}

bool SetTdemMode(int mode) { return WriteMode(kTdemType, mode); }

int GetTmffMode() {
  std::uint8_t mode = 0;
  if (!ReadMode(kTmffType, &mode)) return 0;
  return std::min<int>(mode, 1);
}

int GetTmffModeLimited() {
  std::uint8_t mode = 0;
  if (!ReadMode(kTmffType, &mode)) mode = 0;
  // The image sources of this system offer no choice of this mode.
  constexpr int kChoices = 0;
  return kChoices < 2 ? 0 : std::min<int>(mode, kChoices - 1);
}

bool SetTmffMode(int mode) { return WriteMode(kTmffType, mode); }

void ReactivateCurrentSource(bool refresh) {
  if (!Shell().activateSelectedSource || !Shell().activateSelectedSource()) return;
  if (refresh && Shell().refreshScanControl) Shell().refreshScanControl();
  if (Shell().showFilmPalette) Shell().showFilmPalette();
}

void ReactivateCurrentSourceQuietly() { ReactivateCurrentSource(false); }

}  // namespace vq
