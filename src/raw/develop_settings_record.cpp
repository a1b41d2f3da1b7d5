/*
 * Saves the session's development settings with the frame values and camera names as one
 * fixed-size record, and restores them from it. Restoring checks size and version, brings the
 * settings into range, applies them to the session engine and returns the frame values to the
 * caller. The open image's state should be set before a restore, because the camera names are
 * compared with it.
 */
#include "raw/develop_settings_record.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "raw/develop_session.h"

namespace vq {
namespace {

constexpr const char* kRecordName = "Camera Raw Settings";

// Cuts text that is too long so that the closing zero fits: a 48-byte field holds at most 47
// characters.
template <std::size_t N>
void CopyText(std::string_view text, char (&field)[N]) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The search for the zero stops at the field's end, so a stored name without one is still read
// within its bounds.
template <std::size_t N>
std::string_view TextOf(const char (&field)[N]) {
  return {field, strnlen(field, N)};
}

std::optional<DevelopSettingsRecord> ReadFrom(ResourceFile store) {
  DevelopSettingsRecord record{};
  std::uint32_t size = 0;
  // The size is compared before reading, so a record of another length is not read into the
  // struct; the version can only be checked once the bytes are there.
  if (store.IsNull() ||
      !GetRecordSize(store, kDevelopSettingsRecordType, kDevelopSettingsRecordId, &size) ||
      size != sizeof record ||
      !ReadRecord(store, kDevelopSettingsRecordType, kDevelopSettingsRecordId, &record,
                  sizeof record) ||
      record.version != kDevelopSettingsRecordVersion) {
    return std::nullopt;
  }
  return record;
}

}  // namespace

bool StoreDevelopSettingsRecord(ResourceFile store, const PictureFrameValues& frame) {
  // Value-initialised, so the reserved fields and the unused ends of the names are written as
  // zeros.
  DevelopSettingsRecord record{};
  record.version = kDevelopSettingsRecordVersion;
  GetRawDevelopSettings(&record.settings);
  record.exposure = frame.exposure;
  record.luminanceSmoothing = frame.luminanceSmoothing;
  record.secondExposure = frame.secondExposure;
  record.saturation = frame.saturation;
  record.colourNoise = frame.colourNoise;
  const RawDevelopState state = GetRawDevelopState();
  CopyText(TextOf(state.make), record.make);
  CopyText(TextOf(state.model), record.model);
  return AddRecord(store, kDevelopSettingsRecordType, kDevelopSettingsRecordId, &record,
                   sizeof record, kRecordName)
      .IsOk();
}

std::optional<PictureFrameValues> FindDevelopSettingsRecord(ResourceFile run,
                                                            ResourceFile preferences) {
  std::optional<DevelopSettingsRecord> record = ReadFrom(run);
  if (!record) {
    // An unusable record in the run's store counts as none, so the preferences are tried then too.
    record = ReadFrom(preferences);
  }
  if (!record) {
    return std::nullopt;
  }
  RawDevelopSettings settings = ClampRawDevelopSettings(record->settings);
  const RawDevelopState state = GetRawDevelopState();
  const bool sameCamera =
      TextOf(record->make) == TextOf(state.make) && TextOf(record->model) == TextOf(state.model);
  // Without an open image the state's names are empty, so a picked balance stored with a named
  // camera falls back as well.
  if (settings.whiteBalanceMode == WhiteBalanceMode::Picked && !sameCamera) {
    settings.whiteBalanceMode = WhiteBalanceMode::AsShot;
  }
  ApplyRawDevelopSettings(settings);
  PictureFrameValues frame{};
  frame.exposure = record->exposure;
  frame.secondExposure = record->secondExposure;
  // Clamped as int and then narrowed: a stored saturation of 80 becomes 50, and a colour noise of
  // -5 becomes 0.
  frame.saturation = static_cast<std::int8_t>(std::clamp<int>(record->saturation, -50, 50));
  frame.colourNoise = static_cast<std::int8_t>(std::clamp<int>(record->colourNoise, 0, 100));
  frame.luminanceSmoothing = std::min<std::uint8_t>(record->luminanceSmoothing, 100);
  return frame;
}

}  // namespace vq
