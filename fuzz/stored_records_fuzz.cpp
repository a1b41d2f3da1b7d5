// Records that the settings stores keep for the development and the writers: the camera raw
// development settings with the frame's picture values, and the option records of the JPEG,
// JPEG 2000 and DCS writers. The first byte picks the record, the rest is its stored bytes;
// what a record loads must be in range, develop its curves and tone tables, or write a
// small picture.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include "core/resource_file.h"
#include "formats/image_writer.h"
#include "formats/output_options.h"
#include "raw/develop_session.h"
#include "raw/develop_settings_record.h"
#include "scratch_file.h"

namespace {

enum class Record : std::uint8_t { DevelopSettings, WriterOptions, Count };

bool InRange(float value, float low, float high) { return value >= low && value <= high; }

// Whatever a record held, the engine develops with settings inside their ranges.
void CheckSettings(const vq::RawDevelopSettings& s) {
  if (vq::ClampRawDevelopSettings(s) != s) std::abort();
  const bool inRange = InRange(s.exposure, -4, 4) &&
                       InRange(s.temperature, vq::kMinTemperature, vq::kMaxTemperature) &&
                       InRange(s.tint, -150, 150) && InRange(s.curve.blackPoint, 0, 0.5f) &&
                       InRange(s.curve.whitePoint, 0, 0.5f) &&
                       s.whiteBalanceMode <= vq::WhiteBalanceMode::Picked;
  if (!inRange) std::abort();
}

void DevelopWithRecord(std::span<const std::uint8_t> bytes) {
  // An engine without camera profiles: the folder it reads them from does not exist.
  static const bool engine = [] {
    vq::BuildWhiteBalancePresets();
    (void)vq::LoadCameraProfiles(vq::fuzz::WriteScratchFile("store", {}).parent_path() / "none");
    return vq::HasRawDevelopEngine();
  }();
  if (!engine) return;
  const vq::UniqueResourceFile store = vq::fuzz::OpenScratchStore("settings.prf");
  if (!vq::AddRecord(store.Get(), vq::kDevelopSettingsRecordType, vq::kDevelopSettingsRecordId,
                     bytes.data(), static_cast<std::uint32_t>(bytes.size()), "settings")) {
    return;
  }
  const auto frame = vq::FindDevelopSettingsRecord(store.Get(), vq::ResourceFile{});
  if (!frame) return;
  vq::RawDevelopSettings settings{};
  vq::GetRawDevelopSettings(&settings);
  CheckSettings(settings);

  vq::RawColourData colour{};
  (void)vq::GetRawColourData(&colour);
  (void)vq::GetExposureFactor();
  (void)vq::GetRawSceneWhite();
  static std::vector<std::uint16_t> curves(3 * vq::kRawCurveEntries);
  const std::span<std::uint16_t> all(curves);
  (void)vq::BuildRawCurveTables(
      all.first(vq::kRawCurveEntries), all.subspan(vq::kRawCurveEntries, vq::kRawCurveEntries),
      all.last(vq::kRawCurveEntries), vq::kRawCurveEntries, settings.curve);
  // The frame's own exposure values shape the tone response of the picture's tables.
  if (const auto copy = vq::CopyRawDevelopEngine()) {
    std::array<std::uint16_t, 4096> table16{};
    std::array<std::uint8_t, 256> table8{};
    for (std::size_t i = 0; i < table16.size(); ++i)
      table16[i] = static_cast<std::uint16_t>(i * 16);
    for (std::size_t i = 0; i < table8.size(); ++i) table8[i] = static_cast<std::uint8_t>(i);
    copy->ApplyToneResponse16(table16, frame->exposure / 50.0, frame->secondExposure / 50.0);
    copy->ApplyToneResponse8(table8, frame->exposure / 50.0, frame->secondExposure / 50.0);
  }
}

// The same bytes as each writer's record; the JPEG options then write a picture.
void LoadWriterOptions(std::span<const std::uint8_t> bytes) {
  const vq::UniqueResourceFile store = vq::fuzz::OpenScratchStore("writers.prf");
  for (const std::int32_t id : {vq::kDcsOptionsId, vq::kJpegOptionsId, vq::kJpeg2000OptionsId}) {
    if (!vq::AddRecord(store.Get(), vq::kOutputOptionsType, id, bytes.data(),
                       static_cast<std::uint32_t>(bytes.size()), "")) {
      return;
    }
  }
  (void)vq::LoadDcsOptions(store.Get());
  const vq::Jpeg2000Options j2k = vq::LoadJpeg2000Options(store.Get());
  const auto mode = static_cast<std::int32_t>(j2k.mode);
  if (mode < 1 || mode > 3) std::abort();
  const vq::JpegOptions jpeg = vq::LoadJpegOptions(store.Get());
  if (jpeg.quality < 1 || jpeg.quality > 100) std::abort();

  vq::OutputImage image;
  image.width = 9;
  image.height = 5;
  std::vector<std::uint8_t> pixels(image.RowBytes() * image.height, 0x5A);
  vq::MemoryRowSource source(pixels, image.RowBytes());
  const std::filesystem::path file = vq::fuzz::WriteScratchFile("options.jpg", {});
  if (!vq::MakeJpegWriter(vq::ToWriteOptions(jpeg))->Write(file, image, source).IsOk()) {
    std::abort();  // options the record allows must write
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  switch (static_cast<Record>(data[0] % static_cast<std::uint8_t>(Record::Count))) {
    case Record::DevelopSettings:
      DevelopWithRecord(bytes);
      break;
    case Record::WriterOptions:
      LoadWriterOptions(bytes);
      break;
    case Record::Count:
      break;
  }
  return 0;
}
