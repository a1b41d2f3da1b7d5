/*
 * Round trips through the test encoder check that the decoder returns the exact samples, and
 * altered copies of one good stream check which error it reports. The byte offsets patched in
 * those copies rely on the encoder writing the frame header straight after the start marker.
 */
#include <doctest/doctest.h>

#include <vector>

#include "raw/lossless_jpeg.h"
#include "raw/lossless_jpeg_encoder.h"

namespace vq::test {
namespace {

std::vector<std::uint16_t> Samples(const LosslessJpegParams& p) {
  std::vector<std::uint16_t> s(std::size_t{p.width} * p.height *
                               static_cast<std::size_t>(p.components));
  const std::uint32_t max = (1u << p.precision) - 1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Mostly smooth with jumps, so that large differences (up to full range) occur too.
    s[i] = static_cast<std::uint16_t>(i % 7 == 0 ? (i * 7919u) & max : (i * 13u) & max);
  }
  return s;
}

TEST_CASE("lossless JPEG streams decode exactly") {
  struct Case {
    int components, precision, predictor;
    std::uint32_t restart;
    bool longCodes;
  };
  // The rows cover predictors 1 to 7, one to four components and both code tables. The restart
  // interval of 20 is two lines of 10 samples, as the encoder needs whole lines.
  const Case cases[] = {{1, 16, 1, 0, false}, {2, 16, 2, 0, true},  {3, 12, 3, 0, false},
                        {4, 8, 4, 0, true},   {1, 14, 5, 0, false}, {2, 16, 6, 0, false},
                        {1, 16, 7, 0, true},  {2, 16, 1, 20, true}, {1, 2, 4, 0, false}};
  for (const Case& c : cases) {
    LosslessJpegParams p{10, 7, c.components, c.precision, c.predictor, c.restart, c.longCodes};
    CAPTURE(c.predictor);
    CAPTURE(c.components);
    const std::vector<std::uint16_t> samples = Samples(p);
    LosslessJpegImage image;
    REQUIRE(DecodeLosslessJpeg(EncodeLosslessJpeg(samples, p), 1'000'000, image) ==
            LosslessJpegError::None);
    CHECK(image.width == 10);
    CHECK(image.height == 7);
    CHECK(image.components == c.components);
    CHECK(image.samples == samples);
  }
}

TEST_CASE("damaged or foreign streams fail without reading beyond them") {
  LosslessJpegParams p{16, 16, 2, 16, 1, 0};
  const std::vector<std::uint8_t> good = EncodeLosslessJpeg(Samples(p), p);
  LosslessJpegImage image;
  // The image holds 16 x 16 x 2 = 512 samples, well above the limit of 100.
  CHECK(DecodeLosslessJpeg(good, 100, image) == LosslessJpegError::TooLarge);
  std::vector<std::uint8_t> huge = good;
  // Bytes 7 to 10 are the height and width, after two markers, the segment length and the
  // precision. The limit passed below exceeds the 7.6 billion samples claimed, so the size limit
  // is not what rejects the stream.
  for (std::size_t i = 7; i <= 10; ++i) huge[i] = 0xF0;  // 61680 lines of 61680 samples
  CHECK(DecodeLosslessJpeg(huge, 1ull << 40, image) == LosslessJpegError::Damaged);
  CHECK(image.samples.empty());
  // Every truncation before the end marker fails, and none reads past the end.
  for (std::size_t cut = 0; cut < good.size() - 2; ++cut) {
    const std::vector<std::uint8_t> part(good.begin(),
                                         good.begin() + static_cast<std::ptrdiff_t>(cut));
    CHECK(DecodeLosslessJpeg(part, 1'000'000, image) != LosslessJpegError::None);
  }
  std::vector<std::uint8_t> baseline = good;
  // Confirms that the byte about to be changed really is the frame marker's code.
  REQUIRE(baseline[3] == 0xC3);
  baseline[3] = 0xC0;  // the frame header made a baseline one
  CHECK(DecodeLosslessJpeg(baseline, 1'000'000, image) == LosslessJpegError::NotLossless);
}

}  // namespace
}  // namespace vq::test
