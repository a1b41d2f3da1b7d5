#pragma once
// A scan of one bright 35 x 23 mm slide on a dark bed, as the frame finding of runs without
// the user finds it, and the check that a written picture is that slide alone.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <doctest/doctest.h>

#include "formats/image_info.h"
#include "formats/image_reader_factory.h"
#include "formats/image_writer.h"

namespace vq::testing {

// The slide: 276 x 181 pixels at 200 dpi, in a bed of 700 x 500.
inline constexpr std::uint32_t kSlideWidth = 276, kSlideHeight = 181;

inline void WriteSlideOnDarkBed(const std::filesystem::path& path) {
  constexpr std::uint32_t kWidth = 700, kHeight = 500, kLeft = 210, kTop = 140;
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 3, 25);
  for (std::uint32_t y = kTop; y < kTop + kSlideHeight; ++y)
    for (std::uint32_t x = kLeft; x < kLeft + kSlideWidth; ++x)
      for (std::uint32_t c = 0; c < 3; ++c) pixels[(y * kWidth + x) * 3 + c] = c == 0 ? 200 : 190;
  REQUIRE(WriteRawTiffFile(pixels, path, kWidth, kHeight, 3, kWidth * 3, 200, nullptr) ==
          Status::Ok());
}

// The written picture is the slide, a little inside its edges at most: nothing of the bed.
inline void CheckSlideAlone(const std::filesystem::path& written) {
  std::unique_ptr<ImageReader> reader = OpenImageFile(written).ValueOr(nullptr);
  REQUIRE(reader != nullptr);
  ImageInfo info;
  REQUIRE(reader->ReadInfo(info) == Status::Ok());
  MESSAGE(info.width, " x ", info.height);
  CHECK(info.width <= kSlideWidth + 1);
  CHECK(info.width >= kSlideWidth * 8 / 10);
  CHECK(info.height <= kSlideHeight + 1);
  CHECK(info.height >= kSlideHeight * 8 / 10);
}

}  // namespace vq::testing
