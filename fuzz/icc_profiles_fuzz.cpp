// ICC profiles as files and images carry them: the element parser with its writer, the
// description, the JPEG chunk assembler, and the colour service opening the profile, reading
// its gamma and colorants, and converting a few pixels to Lab through it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "color/colour_service.h"
#include "color/icc_profile_data.h"
#include "color/memory_profiles.h"
#include "color/profile_refs.h"
#include "formats/icc_profile.h"

namespace {

// A parsed profile writes out as bytes that parse to the same bytes again.
void CheckElements(std::span<const std::uint8_t> bytes) {
  const auto profile = vq::IccProfileData::Parse(bytes);
  if (!profile) return;
  const std::vector<std::uint8_t> written = profile->Serialise();
  const auto again = vq::IccProfileData::Parse(written);
  if (!again || again->Serialise() != written) std::abort();
}

// The input cut into APP2 chunks of 64 bytes, numbered in order.
void AssembleChunks(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kChunk = 64;
  const std::size_t count = std::min<std::size_t>((bytes.size() + kChunk - 1) / kChunk, 255);
  vq::IccChunkAssembler assembler;
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::uint8_t> segment = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
    segment.push_back(static_cast<std::uint8_t>(i + 1));
    segment.push_back(static_cast<std::uint8_t>(count));
    const auto part = bytes.subspan(i * kChunk, std::min(kChunk, bytes.size() - i * kChunk));
    segment.insert(segment.end(), part.begin(), part.end());
    assembler.Add(segment);
  }
  (void)assembler.Profile();
}

void ConvertThroughService(std::span<const std::uint8_t> bytes) {
  static const bool loaded = (vq::LoadColorSystem(), vq::IsColorSystemLoaded());
  static const vq::UniqueProfile lab = vq::BuildLabProfile();
  if (!loaded || lab == nullptr) return;
  const auto record =
      vq::MemoryProfileRecord(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  const vq::Result<vq::UniqueProfile> opened = vq::OpenProfile(record, false);
  if (!opened) return;
  const vq::UniqueProfile& profile = *opened;
  vq::ProfileHeader header;
  (void)vq::GetProfileHeader(profile.get(), header);
  std::string description;
  (void)vq::ReadProfileDescription(profile.get(), description);
  double gamma = 0.0;
  (void)vq::GetProfileGamma(&gamma, profile.get());
  float colorants[3][3] = {};
  (void)vq::ReadColorants(colorants[0], colorants[1], colorants[2], profile.get());
  bool valid = false;
  if (!vq::IsProfileValid(profile.get(), &valid) || !valid) return;

  const vq::Result<vq::UniqueTransform> made =
      vq::CreateProfileTransform(profile.get(), lab.get(), false);
  if (!made) return;
  const vq::UniqueTransform& transform = *made;
  const std::uint8_t pixels[4][3] = {{0, 0, 0}, {255, 255, 255}, {200, 30, 90}, {10, 128, 250}};
  std::uint16_t labPixels[4][3] = {};
  (void)vq::TranslateBits(transform.get(), pixels, vq::BitmapFormat::RgbTriplets, 4, 1,
                          sizeof pixels, labPixels, vq::BitmapFormat::Lab16, sizeof labPixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  CheckElements(bytes);
  (void)vq::IccProfileDescription(bytes);
  AssembleChunks(bytes);
  ConvertThroughService(bytes);
  return 0;
}
