/*
 * Turns small images with RotateImageData and compares the samples with values worked out
 * independently. Images supplies repeatable noise and fills in the rotation request; PlainTurned
 * recomputes one interleaved 8-bit sample in floating point. The cases cover angle 0, a free angle
 * in two layouts, the direction of a quarter turn, 16-bit blending, and unusual requests such as
 * swapped edges or a one-pixel source.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pipeline/image_rotation.h"

using vq::ImageRotation;
using vq::RotationLayout;

namespace {

// A source and a same-sized destination, turned about the middle pixel.
template <class Sample>
struct Images {
  int width, height, planes;
  // The order matters: destination takes its size from source, which must be built first.
  std::vector<Sample> source, destination;
  Images(int w, int h, int p)
      : width(w),
        height(h),
        planes(p),
        source(std::size_t(w) * h * p),
        destination(source.size(), 0) {
    // A fixed seed gives two objects of the same size and sample type identical noise, and a
    // failure repeats exactly.
    std::uint32_t seed = 12345;
    for (Sample& s : source) {
      seed = seed * 1103515245u + 12345u;
      // The high bits are used because the low bits of such a generator repeat after short
      // periods.
      s = static_cast<Sample>(seed >> (sizeof(Sample) == 1 ? 24 : 16));
    }
  }
  // The request points into this object's vectors, so they must outlive it and must not be
  // reallocated before the turn.
  ImageRotation Rotation(float angle, RotationLayout layout) {
    ImageRotation r;
    r.source = reinterpret_cast<const std::uint8_t*>(source.data());
    r.sourceWidth = width;
    r.sourceHeight = height;
    r.sourceRowBytes = int(width * planes * sizeof(Sample));
    r.destination = reinterpret_cast<std::uint8_t*>(destination.data());
    r.destinationWidth = width;
    r.destinationHeight = height;
    r.destinationRowBytes = r.sourceRowBytes;
    r.planes = planes;
    r.right = width;
    r.bottom = height;
    r.centreX = width / 2;
    r.centreY = height / 2;
    r.angle = angle;
    r.layout = layout;
    return r;
  }
};

// The sample of the turned image at (x, y), interleaved layout: the position computed in
// doubles, on the same 1/16-pixel grid, and blended in doubles.
double PlainTurned(const Images<std::uint8_t>& im, float angle, int x, int y, int plane) {
  // Works backwards: the destination offset is turned by the opposite angle to find where in the
  // source it came from.
  const double dx = x - im.width / 2, dy = y - im.height / 2;
  // Truncation goes towards zero, so exact negative positions shift by a sixteenth: an offset of
  // -1 gives trunc(-15.5) = -15, not -16, while +1 gives trunc(16.5) = 16.
  const double u = std::trunc(16.0 * (dx * std::cos(angle) + dy * std::sin(angle)) + 0.5);
  const double v = std::trunc(16.0 * (dy * std::cos(angle) - dx * std::sin(angle)) + 0.5);
  // Masking a negative number agrees with the floor below: -15 & 15 is 1 and floor(-15 / 16) is
  // -1, so -15/16 splits into pixel -1 plus 1/16.
  const double fx = (int(u) & 15) / 16.0, fy = (int(v) & 15) / 16.0;
  int sx = im.width / 2 + int(std::floor(u / 16.0)), sy = im.height / 2 + int(std::floor(v / 16.0));
  // Leaves room for the neighbour at sx + 1. The image must be at least two pixels wide and high,
  // or the upper limit would fall below the lower one. The fraction is kept when the pixel is
  // clamped.
  sx = std::clamp(sx, 0, im.width - 2);
  sy = std::clamp(sy, 0, im.height - 2);
  auto at = [&](int cx, int cy) {
    return double(im.source[(std::size_t(cy) * im.width + cx) * im.planes + plane]);
  };
  return at(sx, sy) * (1 - fx) * (1 - fy) + at(sx + 1, sy) * fx * (1 - fy) +
         at(sx, sy + 1) * (1 - fx) * fy + at(sx + 1, sy + 1) * fx * fy;
}

}  // namespace

TEST_CASE(
    "angle 0 copies right of and below the centre and blends a sixteenth left of and above it") {
  Images<std::uint8_t> im(9, 7, 1);
  REQUIRE(vq::RotateImageData(im.Rotation(0.0f, RotationLayout::Interleaved8)));
  const int cx = 4, cy = 3;
  // The last row and column are left out: the clamp moves them back by one pixel with fraction 0,
  // so they repeat their neighbour instead of copying themselves.
  for (int y = cy; y < im.height - 1; ++y) {
    for (int x = cx; x < im.width - 1; ++x)
      CHECK(im.destination[std::size_t(y) * 9 + x] == im.source[std::size_t(y) * 9 + x]);
  }
  const int own = im.source[std::size_t(cy) * 9 + cx - 1],
            right = im.source[std::size_t(cy) * 9 + cx];
  // On the centre row the vertical fraction is 0, so just two of the four weights remain, 240 and
  // 16 out of 256; adding 128 rounds to nearest.
  CHECK(im.destination[std::size_t(cy) * 9 + cx - 1] ==
        (own * 15 * 16 + right * 1 * 16 + 128) / 256);
}

TEST_CASE("a free angle matches the plain bilinear turn, in either layout") {
  Images<std::uint8_t> interleaved(31, 23, 3);
  const float angle = 0.37f;
  REQUIRE(vq::RotateImageData(interleaved.Rotation(angle, RotationLayout::Interleaved8)));
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 31; ++x) {
      for (int p = 0; p < 3; ++p) {
        const double expected = PlainTurned(interleaved, angle, x, y, p);
        // The expected value is not rounded to a whole sample, so a difference of up to one level
        // is accepted.
        CHECK(std::abs(interleaved.destination[(std::size_t(y) * 31 + x) * 3 + p] - expected) <=
              1.0);
      }
    }
  }
  // The same image stored line by line turns into the same samples.
  Images<std::uint8_t> lines(31, 23, 3);
  // In this layout a row is three consecutive lines of 31 samples, one per plane, so plane p of
  // row y is line y * 3 + p.
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 31; ++x)
      for (int p = 0; p < 3; ++p)
        lines.source[(std::size_t(y) * 3 + p) * 31 + x] =
            interleaved.source[(std::size_t(y) * 31 + x) * 3 + p];
  REQUIRE(vq::RotateImageData(lines.Rotation(angle, RotationLayout::LineInterleaved8)));
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 31; ++x)
      for (int p = 0; p < 3; ++p)
        CHECK(lines.destination[(std::size_t(y) * 3 + p) * 31 + x] ==
              interleaved.destination[(std::size_t(y) * 31 + x) * 3 + p]);
}

TEST_CASE("a quarter turn moves the pixel above the centre to the right of it") {
  Images<std::uint8_t> im(11, 11, 1);
  std::fill(im.source.begin(), im.source.end(), 0);
  im.source[4 * 11 + 5] = 200;  // just above the centre (5, 5)
  REQUIRE(vq::RotateImageData(im.Rotation(1.5707964f, RotationLayout::Interleaved8)));
  // Not the full 200: the vertical position truncates to -15 sixteenths, so the bright pixel gets
  // 15/16 of the weight, about 187.
  CHECK(im.destination[5 * 11 + 6] >= 180);
  CHECK(im.destination[4 * 11 + 5] == 0);
}

TEST_CASE("16-bit samples blend as whole numbers") {
  // Neighbours across a high-byte boundary. Left of the centre, angle 0 takes 15/16 of the
  // own sample and 1/16 of the right one: 0x01FF as one number, whereas blending the high
  // and low bytes apart would give 0x01EF.
  const std::vector<std::uint16_t> source{0x01FF, 0x0200, 0x01FF, 0x0200};
  std::vector<std::uint16_t> destination(2, 0);
  ImageRotation r;
  r.source = reinterpret_cast<const std::uint8_t*>(source.data());
  r.sourceWidth = 2;
  r.sourceHeight = 2;
  r.sourceRowBytes = 4;
  r.destination = reinterpret_cast<std::uint8_t*>(destination.data());
  r.destinationWidth = 2;
  r.destinationHeight = 1;
  r.destinationRowBytes = 4;
  r.right = 2;
  r.bottom = 1;
  r.centreX = 1;
  r.layout = RotationLayout::Interleaved16;
  REQUIRE(vq::RotateImageData(r));
  // With 511 and 512 this is 130960 / 256, which is 511 after integer division.
  CHECK(destination[0] == (0x01FF * 240 + 0x0200 * 16 + 128) / 256);
  CHECK(destination[0] == 0x01FF);
}

TEST_CASE("edges given in either order, one-pixel sources and unknown layouts") {
  Images<std::uint8_t> a(8, 6, 1), b(8, 6, 1);
  ImageRotation ra = a.Rotation(0.2f, RotationLayout::Interleaved8);
  ImageRotation rb = b.Rotation(0.2f, RotationLayout::Interleaved8);
  // The turned area is the same with its edges exchanged, so both requests must fill the same
  // pixels.
  std::swap(rb.left, rb.right);
  std::swap(rb.top, rb.bottom);
  b.source = a.source;
  REQUIRE(vq::RotateImageData(ra));
  REQUIRE(vq::RotateImageData(rb));
  CHECK(a.destination == b.destination);

  // A single-pixel source repeats its pixel instead of reading before it.
  const std::uint8_t one = 77;
  std::vector<std::uint8_t> out(25, 0);
  ImageRotation r;
  r.source = &one;
  r.sourceWidth = 1;
  r.sourceHeight = 1;
  r.sourceRowBytes = 1;
  r.destination = out.data();
  r.destinationWidth = 5;
  r.destinationHeight = 5;
  r.destinationRowBytes = 5;
  r.right = 5;
  r.bottom = 5;
  r.centreX = 2;
  r.centreY = 2;
  r.angle = 0.5f;
  REQUIRE(vq::RotateImageData(r));
  for (const std::uint8_t v : out) CHECK(v == 77);

  Images<std::uint8_t> c(4, 4, 1);
  // A value outside the layouts used above: the call still reports success but leaves the
  // destination at its initial zeros.
  ImageRotation rc = c.Rotation(0.0f, static_cast<RotationLayout>(3));
  CHECK(vq::RotateImageData(rc));
  for (const std::uint8_t v : c.destination) CHECK(v == 0);
}
