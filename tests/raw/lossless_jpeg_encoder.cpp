/*
 * Builds a whole JPEG stream in memory: the header segments come first, then the entropy-coded
 * differences between each sample and its prediction, then the end marker. The same code lengths
 * drive both the table written to the stream and the codes put in the scan, so the two cannot
 * drift apart. The bit writer appends to the vector that also takes the markers, and it holds back
 * up to seven bits, so it must be flushed before a marker is pushed directly.
 */
#include "raw/lossless_jpeg_encoder.h"

#include <algorithm>
#include <array>

namespace vq::test {
namespace {

constexpr int kCategories = 17;
constexpr int kCodeLength = 5;
constexpr int kMaxLength = 16;

// Code lengths by category, and the canonical codes they give.
struct Codes {
  std::array<int, kCategories> length{};
  std::array<std::uint32_t, kCategories> code{};
};

// Codes are numbered upwards within a length and doubled on moving to the next. With long codes,
// category 0 gets 00, category 1 gets 010 and category 2 gets 0110; categories 14 to 16 share the
// 16-bit length.
Codes MakeCodes(bool longCodes) {
  Codes c;
  for (int k = 0; k < kCategories; ++k)
    c.length[k] = longCodes ? std::min(k + 2, kMaxLength) : kCodeLength;
  std::uint32_t code = 0;
  for (int length = 1; length <= kMaxLength; ++length) {
    for (int k = 0; k < kCategories; ++k) {
      if (c.length[k] == length) c.code[k] = code++;
    }
    code <<= 1;
  }
  return c;
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      byte_ = static_cast<std::uint8_t>(byte_ << 1 | ((value >> i) & 1u));
      if (++filled_ == 8) Emit();
    }
  }
  // Ends on a byte boundary; with no bits pending it writes nothing.
  void Flush() {
    while (filled_ != 0) Put(1, 1);  // pad with ones
  }

 private:
  void Emit() {
    out_.push_back(byte_);
    // A data byte of 0xFF is followed by a zero, or a decoder would read it as the start of a
    // marker.
    if (byte_ == 0xFF) out_.push_back(0);
    byte_ = 0;
    filled_ = 0;
  }
  std::vector<std::uint8_t>& out_;
  std::uint8_t byte_ = 0;
  int filled_ = 0;
};

void Segment(std::vector<std::uint8_t>& out, std::uint8_t marker,
             const std::vector<std::uint8_t>& body) {
  out.push_back(0xFF);
  out.push_back(marker);
  // The length field counts its own two bytes but not the marker.
  const std::size_t length = body.size() + 2;
  out.push_back(static_cast<std::uint8_t>(length >> 8));
  out.push_back(static_cast<std::uint8_t>(length));
  out.insert(out.end(), body.begin(), body.end());
}

// Works on the original samples, which equal the decoded ones because the coding is lossless. The
// first line of an interval has no usable line above it, so it predicts from the left, and its
// first sample from half the range, 32768 at 16 bits.
std::int32_t Predict(std::span<const std::uint16_t> s, const LosslessJpegParams& p, std::size_t x,
                     std::size_t y, int c, std::size_t intervalStart) {
  const std::size_t nc = static_cast<std::size_t>(p.components);
  const std::size_t stride = p.width * nc;
  const std::size_t at = y * stride + x * nc + static_cast<std::size_t>(c);
  if (y == intervalStart && x == 0) return 1 << (p.precision - 1);
  if (y == intervalStart) return s[at - nc];
  if (x == 0) return s[at - stride];
  const std::int32_t a = s[at - nc], b = s[at - stride], cc = s[at - stride - nc];
  switch (p.predictor) {
    case 1:
      return a;
    case 2:
      return b;
    case 3:
      return cc;
    case 4:
      return a + b - cc;
    case 5:
      return a + ((b - cc) >> 1);
    case 6:
      return b + ((a - cc) >> 1);
    default:
      return (a + b) >> 1;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeLosslessJpeg(std::span<const std::uint16_t> samples,
                                             const LosslessJpegParams& p) {
  std::vector<std::uint8_t> out = {0xFF, 0xD8};
  std::vector<std::uint8_t> frame = {
      static_cast<std::uint8_t>(p.precision), static_cast<std::uint8_t>(p.height >> 8),
      static_cast<std::uint8_t>(p.height),    static_cast<std::uint8_t>(p.width >> 8),
      static_cast<std::uint8_t>(p.width),     static_cast<std::uint8_t>(p.components)};
  for (int c = 0; c < p.components; ++c) {
    frame.insert(frame.end(), {static_cast<std::uint8_t>(c + 1), 0x11, 0});
  }
  Segment(out, 0xC3, frame);
  const Codes codes = MakeCodes(p.longCodes);
  std::vector<std::uint8_t> table = {0x00};
  for (int length = 1; length <= kMaxLength; ++length)
    table.push_back(
        static_cast<std::uint8_t>(std::count(codes.length.begin(), codes.length.end(), length)));
  // Categories must be listed in the order in which MakeCodes numbers them: by length, then by
  // value.
  for (int length = 1; length <= kMaxLength; ++length)
    for (int v = 0; v < kCategories; ++v)
      if (codes.length[v] == length) table.push_back(static_cast<std::uint8_t>(v));
  Segment(out, 0xC4, table);
  if (p.restartInterval != 0) {
    Segment(out, 0xDD,
            {static_cast<std::uint8_t>(p.restartInterval >> 8),
             static_cast<std::uint8_t>(p.restartInterval)});
  }
  std::vector<std::uint8_t> scan = {static_cast<std::uint8_t>(p.components)};
  for (int c = 0; c < p.components; ++c)
    scan.insert(scan.end(), {static_cast<std::uint8_t>(c + 1), 0x00});
  scan.insert(scan.end(), {static_cast<std::uint8_t>(p.predictor), 0, 0});
  Segment(out, 0xDA, scan);

  BitWriter bits(out);
  std::size_t intervalStart = 0;
  std::uint32_t sinceRestart = 0;
  int restartIndex = 0;
  for (std::size_t y = 0; y < p.height; ++y) {
    for (std::size_t x = 0; x < p.width; ++x) {
      // Tested before a sample is coded, so no restart marker follows the last one. The interval
      // must be a multiple of the width, since prediction restarts by line.
      if (p.restartInterval != 0 && sinceRestart == p.restartInterval) {
        bits.Flush();
        out.push_back(0xFF);
        out.push_back(static_cast<std::uint8_t>(0xD0 + restartIndex));
        restartIndex = (restartIndex + 1) % 8;
        sinceRestart = 0;
        intervalStart = y;
      }
      for (int c = 0; c < p.components; ++c) {
        const std::size_t at = (y * p.width + x) * static_cast<std::size_t>(p.components) +
                               static_cast<std::size_t>(c);
        std::int32_t diff = static_cast<std::int32_t>(
            (samples[at] - Predict(samples, p, x, y, c, intervalStart)) & 0xFFFF);
        // Differences wrap modulo 65536 into -32768..32767: sample 65535 against prediction 0
        // becomes -1.
        if (diff >= 32768) diff -= 65536;
        int category = 0;
        for (std::int32_t m = diff < 0 ? -diff : diff; m != 0; m >>= 1) ++category;
        bits.Put(codes.code[category], codes.length[category]);
        // Category 16 arises just for -32768 and takes no extra bits. Otherwise 5 has category 3
        // and bits 101, while -5 stores -5 + 7 = 2, bits 010.
        if (category > 0 && category < 16) {
          bits.Put(static_cast<std::uint32_t>(diff < 0 ? diff + (1 << category) - 1 : diff),
                   category);
        }
      }
      ++sinceRestart;
    }
  }
  bits.Flush();
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

}  // namespace vq::test
