/*
 * Computes the sample picture from pixel position alone, in coordinates running from 0 to 1 across
 * and down, so the layout is the same at whatever size is asked for. For each pixel the background
 * colour passes through the skin shapes and then through the patch row or grey ramp, and each
 * stage hands its input on where it draws nothing. Colours stay in floating point until the
 * finished value is rounded to bytes. The result is encoded as JPEG only when the folder does not
 * hold the file yet.
 */
#include "pipeline/sample_image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vq {

namespace {

struct Rgb {
  double r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Soft shapes in skin tones from fair to deep: centre, radii and colour.
struct Blob {
  double cx, cy, rx, ry;
  Rgb colour;
};
// Positions and radii are fractions of the width and height. The lowest edge is at 0.30 + 0.16 =
// 0.46, so the shapes stay clear of the patch row that starts at 0.62.
constexpr std::array<Blob, 4> kSkin{{
    {0.16, 0.28, 0.10, 0.17, {241, 204, 180}},
    {0.39, 0.30, 0.09, 0.16, {224, 172, 138}},
    {0.61, 0.29, 0.09, 0.16, {190, 134, 98}},
    {0.84, 0.28, 0.10, 0.17, {120, 80, 58}},
}};

constexpr std::array<Rgb, 12> kPatches{{
    {200, 30, 40},
    {235, 120, 20},
    {245, 210, 30},
    {120, 190, 40},
    {20, 150, 70},
    {20, 170, 170},
    {30, 110, 210},
    {40, 50, 160},
    {120, 50, 170},
    {200, 40, 140},
    {150, 90, 50},
    {90, 140, 200},
}};

Rgb Background(double u, double v) {
  const Rgb sky{150, 190, 230};
  const Rgb sand{235, 220, 190};
  Rgb c = Mix(sky, sand, std::clamp(v / 0.62, 0.0, 1.0));
  // A faint warm light from the upper left.
  const double light = 12 * std::exp(-((u - 0.1) * (u - 0.1) + (v - 0.05) * (v - 0.05)) * 6);
  return {c.r + light, c.g + light * 0.8, c.b + light * 0.5};
}

Rgb WithSkin(Rgb c, double u, double v) {
  for (const Blob& b : kSkin) {
    const double du = (u - b.cx) / b.rx;
    const double dv = (v - b.cy) / b.ry;
    const double d = std::sqrt(du * du + dv * dv);
    if (d >= 1.0) continue;
    // Rounded shading: lighter towards the upper left of each shape.
    const double shade = 1.0 + 0.12 * (-du - dv) * (1 - d);
    // Opaque up to d = 0.92, then fading into the background: d = 0.96 gives an edge of 0.5.
    const double edge = std::clamp((1.0 - d) / 0.08, 0.0, 1.0);
    c = Mix(c, {b.colour.r * shade, b.colour.g * shade, b.colour.b * shade}, edge);
  }
  return c;
}

Rgb PatchOrRamp(Rgb c, double u, double v) {
  if (v >= 0.62 && v < 0.82) {
    const double cell = u * kPatches.size();
    // The cap keeps u = 1.0 inside the table. At u = 0.5 the cell is 6.0, which picks the seventh
    // patch.
    const auto i = static_cast<std::size_t>(std::min(cell, kPatches.size() - 1.0));
    const double inCell = cell - static_cast<double>(i);
    const double inRow = (v - 0.62) / 0.20;
    // Outside these margins the incoming colour is kept, which leaves a background gap between
    // neighbouring patches.
    if (inCell > 0.06 && inCell < 0.94 && inRow > 0.08 && inRow < 0.92) return kPatches[i];
  } else if (v >= 0.86 && v < 0.97) {
    // Sixteen steps from black to white.
    const double step = std::floor(u * 16) / 15.0;
    // Neighbouring steps are 17 levels apart: u = 0.5 gives step 8 and level 136. The clamp holds
    // u = 1.0 at white.
    const double level = 255 * std::clamp(step, 0.0, 1.0);
    return {level, level, level};
  }
  return c;
}

std::uint8_t Byte(double v) {
  // Clamped before the narrowing cast, so an out-of-range value saturates instead of wrapping.
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

std::vector<std::uint8_t> RenderSampleImage(std::uint32_t width, std::uint32_t height) {
  // Widened before multiplying so that the product is not formed in 32 bits. A zero width or
  // height gives an empty buffer.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Sampled at pixel centres, so u and v stay strictly between 0 and 1.
    const double v = (y + 0.5) / height;
    for (std::uint32_t x = 0; x < width; ++x) {
      const double u = (x + 0.5) / width;
      const Rgb c = PatchOrRamp(WithSkin(Background(u, v), u, v), u, v);
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = Byte(c.r);
      p[1] = Byte(c.g);
      p[2] = Byte(c.b);
    }
  }
  return pixels;
}

Status WriteSampleImage(const std::filesystem::path& target) {
  const std::vector<std::uint8_t> pixels = RenderSampleImage(kSampleImageWidth, kSampleImageHeight);
  OutputImage image;
  image.width = kSampleImageWidth;
  image.height = kSampleImageHeight;
  image.colour = OutputColour::Rgb;
  image.bitsPerSample = 8;
  image.xResolution = image.yResolution = 72;
  MemoryRowSource source(pixels, image.RowBytes());
  const auto writer = MakeJpegWriter(JpegWriteOptions{92, true, false, false});
  return writer ? writer->Write(target, image, source) : kWriteFailed;
}

std::optional<std::filesystem::path> EnsureSampleImage(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kSampleImageFileName;
  std::error_code error;
  // The error-code overload does not throw; a failed check counts as absent and leads to a write.
  // An existing file is returned without looking at its content.
  if (std::filesystem::exists(path, error)) return path;
  std::filesystem::create_directories(folder, error);
  if (!WriteSampleImage(path).IsOk()) return std::nullopt;
  return path;
}

}  // namespace vq
