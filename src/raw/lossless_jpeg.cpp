/*
 * Turns one lossless JPEG stream into interleaved 16-bit samples in a single forward pass.
 * Decoder::Run walks the marker segments: the frame header sets the image's dimensions, table
 * segments build Huffman tables, and the scan header leads on to DecodeSamples, so frame and
 * tables must come before the scan. There a Huffman code tells how many bits of difference follow,
 * and the difference is added to a prediction from samples decoded earlier. BitReader hides byte
 * stuffing and markers from that loop. The first error ends decoding and is returned.
 */
#include "raw/lossless_jpeg.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vq {
namespace {

enum Marker : std::uint8_t {
  kSofLossless = 0xC3,
  kDefineHuffman = 0xC4,
  kRestartFirst = 0xD0,
  kRestartLast = 0xD7,
  kStartOfImage = 0xD8,
  kEndOfImage = 0xD9,
  kStartOfScan = 0xDA,
  kDefineRestart = 0xDD,
};
constexpr int kMaxComponents = 4;
constexpr int kHuffmanTables = 4;
constexpr int kMaxCodeLength = 16;
constexpr int kLongestDifference = 16;  // category 16 means 32768 and carries no extra bits

struct FrameComponent {
  std::uint8_t id = 0;
  int table = 0;
};

// A look-up takes 9 bits, so the table has 512 entries, and a shorter code fills every entry that
// begins with it.
constexpr int kFastBits = 9;  // codes up to this length are found in one table look-up

struct FastEntry {
  std::uint8_t length = 0;  // 0: a longer code
  std::uint8_t value = 0;
};

// Reads the entropy-coded bits, removing stuffed zero bytes. Past a marker or the end of the
// data it supplies zeros, so damaged data ends decoding instead of looping, and it tells
// whether any of them were used.
class BitReader {
 public:
  BitReader(std::span<const std::uint8_t> data, std::size_t start) : data_(data), pos_(start) {}

  // Returns the next bits without using them up. Bits already skipped stay in the buffer above
  // count_, so the mask has to remove them.
  std::uint32_t Peek(int count) {
    if (count_ < count) Refill();
    return static_cast<std::uint32_t>(buffer_ >> (count_ - count)) & ((1u << count) - 1);
  }
  void Skip(int count) { count_ -= count; }
  std::uint32_t Bits(int count) {
    // Peek(0) on a full buffer would shift a 64-bit value by 64, which is undefined.
    if (count == 0) return 0;
    const std::uint32_t value = Peek(count);
    Skip(count);
    return value;
  }
  // Skips to the restart marker that must follow; false when another marker or the end comes.
  bool Restart() {
    // Drops the bits left over before the marker. Refill never moves pos_ past a marker, so the
    // search below starts at or before the one wanted.
    buffer_ = 0;
    count_ = 0;
    padding_ = 0;
    atMarker_ = false;
    while (pos_ + 1 < data_.size()) {
      if (data_[pos_] == 0xFF && data_[pos_ + 1] >= kRestartFirst &&
          data_[pos_ + 1] <= kRestartLast) {
        pos_ += 2;
        return true;
      }
      if (data_[pos_] == 0xFF && data_[pos_ + 1] != 0 && data_[pos_ + 1] != 0xFF) return false;
      ++pos_;
    }
    return false;
  }
  // A whole stream never needs bits beyond its data: using any means damage.
  [[nodiscard]] bool Exhausted() const { return count_ < padding_; }

 private:
  // Leaves 57 to 64 bits in the buffer. With 56 or fewer another byte still fits, and the shift
  // pushes out only bits that were used already.
  void Refill() {
    while (count_ <= 56) {
      buffer_ = buffer_ << 8 | NextByte();
      count_ += 8;
    }
  }
  std::uint8_t NextByte() {
    if (!atMarker_ && pos_ < data_.size()) {
      const std::uint8_t byte = data_[pos_];
      if (byte != 0xFF) {
        ++pos_;
        return byte;
      }
      if (pos_ + 1 < data_.size() && data_[pos_ + 1] == 0) {
        pos_ += 2;  // stuffed zero
        return byte;
      }
      // pos_ stays on the marker so that Restart can find it.
      atMarker_ = true;
    }
    // With 8 real bits and 56 of padding, count_ is 64; using 9 bits leaves 55, which is below
    // padding_, and Exhausted reports it. The cap is the size of the buffer.
    padding_ = std::min(padding_ + 8, 64);
    return 0;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_;
  std::uint64_t buffer_ = 0;
  int count_ = 0;    // bits in the buffer, the next one highest
  int padding_ = 0;  // of those, the zeros supplied past the data (the lowest ones)
  bool atMarker_ = false;
};

// A Huffman table in the canonical form of the standard's decoding procedure, with a
// look-up table for the short codes.
struct HuffmanTable {
  bool defined = false;
  // Indexed by code length in bits. A length without codes has -1 here, which no peeked code can
  // be at or below, so DecodeCategory goes on to the next length.
  std::array<std::int32_t, kMaxCodeLength + 2> maxCode{};
  std::array<std::int32_t, kMaxCodeLength + 1> valueIndex{};
  std::array<std::int32_t, kMaxCodeLength + 1> minCode{};
  std::vector<std::uint8_t> values;
  std::array<FastEntry, 1u << kFastBits> fast{};
};

// Returns the value of the next Huffman code, or nothing when no code of up to 16 bits matches.
// Codes of up to nine bits end at the look-up; the loop tries longer ones, and bits are skipped
// only once a code has matched.
std::optional<int> DecodeCategory(BitReader& bits, const HuffmanTable& table) {
  const FastEntry entry = table.fast[bits.Peek(kFastBits)];
  if (entry.length != 0) {
    bits.Skip(entry.length);
    return entry.value;
  }
  for (int length = kFastBits + 1; length <= kMaxCodeLength; ++length) {
    const auto code = static_cast<std::int32_t>(bits.Peek(length));
    if (code <= table.maxCode[length]) {
      const std::int32_t index = table.valueIndex[length] + code - table.minCode[length];
      if (index < 0 || static_cast<std::size_t>(index) >= table.values.size()) return std::nullopt;
      bits.Skip(length);
      return table.values[static_cast<std::size_t>(index)];
    }
  }
  return std::nullopt;
}

// The category is the number of bits that follow. The upper half of their values stands for
// itself, the lower half for negative differences: in category 3, raw 5 gives 5, while raw 2 is
// below 4 and gives 2 - 8 + 1 = -5.
std::optional<std::int32_t> DecodeDifference(BitReader& bits, const HuffmanTable& table) {
  const auto category = DecodeCategory(bits, table);
  if (!category || *category > kLongestDifference) return std::nullopt;
  if (*category == 0) return 0;
  if (*category == kLongestDifference) return 32768;
  const auto raw = static_cast<std::int32_t>(bits.Bits(*category));
  return raw < (1 << (*category - 1)) ? raw - (1 << *category) + 1 : raw;
}

// Assigns canonical codes: consecutive within a length, doubled on the way to the next. With two
// codes of 2 bits and three of 3 bits, the first two get 0 and 1, then 2 doubles to 4 and the
// others get 4, 5 and 6. After a failure the table still counts as undefined.
bool BuildTable(std::span<const std::uint8_t> counts, std::span<const std::uint8_t> values,
                HuffmanTable& table) {
  table = HuffmanTable{};
  table.values.assign(values.begin(), values.end());
  std::int32_t code = 0;
  std::int32_t index = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    const int n = counts[static_cast<std::size_t>(length - 1)];
    table.valueIndex[length] = index;
    table.minCode[length] = code;
    code += n;
    index += n;
    table.maxCode[length] = n > 0 ? code - 1 : -1;
    // This also bounds the fill below: a code that fits its length keeps first + k under 512.
    if (code > (1 << length)) return false;  // more codes than the length allows
    code <<= 1;
  }
  table.maxCode[kMaxCodeLength + 1] = 0x7FFFFFFF;
  for (int length = 1; length <= kFastBits; ++length) {
    if (table.maxCode[length] < 0) continue;
    for (std::int32_t c = table.minCode[length]; c <= table.maxCode[length]; ++c) {
      const auto index =
          static_cast<std::size_t>(table.valueIndex[length] + c - table.minCode[length]);
      if (index >= table.values.size()) return false;
      // The code forms the top bits of the index and the free low bits take every value: code 1 of
      // length 2 fills entries 128 to 255.
      const std::size_t first = static_cast<std::size_t>(c) << (kFastBits - length);
      for (std::size_t k = 0; k < (std::size_t{1} << (kFastBits - length)); ++k)
        table.fast[first + k] = {static_cast<std::uint8_t>(length), table.values[index]};
    }
  }
  table.defined = true;
  return true;
}

class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> data, std::uint64_t maxSamples, LosslessJpegImage& image)
      : data_(data), maxSamples_(maxSamples), image_(image) {}

  // A segment's length counts its own two bytes but not the marker, hence the payload at pos + 4
  // and the step of 2 + length. Decoding ends with the first scan; what follows it is not read.
  LosslessJpegError Run() {
    if (data_.size() < 4 || data_[0] != 0xFF || data_[1] != kStartOfImage)
      return LosslessJpegError::NotLossless;
    std::size_t pos = 2;
    while (pos + 4 <= data_.size()) {
      if (data_[pos] != 0xFF) return LosslessJpegError::Damaged;
      const std::uint8_t marker = data_[pos + 1];
      if (marker == 0xFF) {
        ++pos;  // fill byte
        continue;
      }
      if (marker == kEndOfImage) break;
      const std::size_t length = std::size_t{data_[pos + 2]} << 8 | data_[pos + 3];
      if (length < 2 || pos + 2 + length > data_.size()) return LosslessJpegError::Damaged;
      const auto segment = data_.subspan(pos + 4, length - 2);
      LosslessJpegError error = LosslessJpegError::None;
      if (marker == kSofLossless) {
        error = ReadFrame(segment);
      } else if (marker == kDefineHuffman) {
        error = ReadTables(segment);
      } else if (marker == kDefineRestart) {
        if (segment.size() < 2) return LosslessJpegError::Damaged;
        restartInterval_ = std::uint32_t{segment[0]} << 8 | segment[1];
      } else if (marker == kStartOfScan) {
        return ReadScan(segment, pos + 2 + length);
      } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                 marker != 0xCC) {
        return LosslessJpegError::NotLossless;  // another coding process
      }
      if (error != LosslessJpegError::None) return error;
      pos += 2 + length;
    }
    return LosslessJpegError::Damaged;  // no scan
  }

 private:
  LosslessJpegError ReadFrame(std::span<const std::uint8_t> s) {
    if (s.size() < 6) return LosslessJpegError::Damaged;
    image_.precision = s[0];
    image_.height = std::uint32_t{s[1]} << 8 | s[2];
    image_.width = std::uint32_t{s[3]} << 8 | s[4];
    image_.components = s[5];
    if (image_.precision < 2 || image_.precision > 16) return LosslessJpegError::Unsupported;
    if (image_.components < 1 || image_.components > kMaxComponents)
      return LosslessJpegError::Unsupported;
    if (image_.width == 0 || image_.height == 0)
      return LosslessJpegError::Unsupported;  // no DNL support
    if (s.size() < 6 + 3 * static_cast<std::size_t>(image_.components))
      return LosslessJpegError::Damaged;
    for (int c = 0; c < image_.components; ++c) {
      frameIds_[static_cast<std::size_t>(c)] = s[6 + 3 * static_cast<std::size_t>(c)];
      if (s[7 + 3 * static_cast<std::size_t>(c)] != 0x11) return LosslessJpegError::Unsupported;
    }
    const std::uint64_t samples =
        std::uint64_t{image_.width} * image_.height * static_cast<std::uint64_t>(image_.components);
    if (samples > maxSamples_) return LosslessJpegError::TooLarge;
    // Every sample is coded in one bit at least: a frame the data cannot hold is not allocated.
    if (samples > std::uint64_t{data_.size()} * 8) return LosslessJpegError::Damaged;
    haveFrame_ = true;
    return LosslessJpegError::None;
  }

  // One segment may hold several tables, each with a byte of class and id, 16 counts, and as many
  // values as the counts add up to. A table sent again replaces the earlier one.
  LosslessJpegError ReadTables(std::span<const std::uint8_t> s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
      if (pos + 17 > s.size()) return LosslessJpegError::Damaged;
      const int id = s[pos] & 0x0F;
      if ((s[pos] >> 4) != 0 || id >= kHuffmanTables) return LosslessJpegError::Unsupported;
      std::size_t total = 0;
      for (int i = 0; i < kMaxCodeLength; ++i) total += s[pos + 1 + static_cast<std::size_t>(i)];
      if (pos + 17 + total > s.size()) return LosslessJpegError::Damaged;
      if (!BuildTable(s.subspan(pos + 1, kMaxCodeLength), s.subspan(pos + 17, total),
                      tables_[static_cast<std::size_t>(id)]))
        return LosslessJpegError::Damaged;
      pos += 17 + total;
    }
    return LosslessJpegError::None;
  }

  // Components must come in the frame's order, because DecodeSamples uses one index for both a
  // sample's place in the pixel and its Huffman table.
  LosslessJpegError ReadScan(std::span<const std::uint8_t> s, std::size_t dataStart) {
    if (!haveFrame_ || s.empty()) return LosslessJpegError::Damaged;
    const int count = s[0];
    if (count != image_.components || s.size() < 1 + 2 * static_cast<std::size_t>(count) + 3)
      return LosslessJpegError::Unsupported;  // one interleaved scan holds every component
    for (int c = 0; c < count; ++c) {
      const std::uint8_t id = s[1 + 2 * static_cast<std::size_t>(c)];
      const int table = s[2 + 2 * static_cast<std::size_t>(c)] >> 4;
      if (id != frameIds_[static_cast<std::size_t>(c)] || table >= kHuffmanTables ||
          !tables_[static_cast<std::size_t>(table)].defined)
        return LosslessJpegError::Damaged;
      scan_[static_cast<std::size_t>(c)] = {id, table};
    }
    const std::size_t tail = 1 + 2 * static_cast<std::size_t>(count);
    predictor_ = s[tail];
    pointTransform_ = s[tail + 2] & 0x0F;
    // A point transform below the precision keeps the shift in Predict from going negative: 12
    // bits with a transform of 11 give 1 << 0.
    if (predictor_ < 1 || predictor_ > 7 || pointTransform_ >= image_.precision)
      return LosslessJpegError::Unsupported;
    return DecodeSamples(dataStart);
  }

  // Predicts from the neighbours to the left (a), above (b) and above left (cc), which must be
  // decoded already. The first sample of an interval has none and starts from half the range, 2048
  // for 12 bits. The rest of that line uses the left neighbour, and later lines begin with the one
  // above; elsewhere the scan's predictor decides.
  [[nodiscard]] std::int32_t Predict(std::size_t x, std::size_t y, int c, bool lineStart,
                                     bool firstLine) const {
    const std::size_t nc = static_cast<std::size_t>(image_.components);
    const std::size_t stride = image_.width * nc;
    const std::uint16_t* here =
        image_.samples.data() + y * stride + x * nc + static_cast<std::size_t>(c);
    if (firstLine && lineStart) return 1 << (image_.precision - pointTransform_ - 1);
    if (firstLine) return here[-static_cast<std::ptrdiff_t>(nc)];
    if (lineStart) return here[-static_cast<std::ptrdiff_t>(stride)];
    const std::int32_t a = here[-static_cast<std::ptrdiff_t>(nc)];
    const std::int32_t b = here[-static_cast<std::ptrdiff_t>(stride)];
    const std::int32_t cc = here[-static_cast<std::ptrdiff_t>(stride + nc)];
    switch (predictor_) {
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

  LosslessJpegError DecodeSamples(std::size_t dataStart) {
    const std::size_t nc = static_cast<std::size_t>(image_.components);
    image_.samples.assign(std::size_t{image_.width} * image_.height * nc, 0);
    BitReader bits(data_, dataStart);
    // Sums wrap within the sample range: with 12 bits, 4090 + 10 gives 4 and 0 - 1 gives 4095.
    const std::uint32_t mask = (1u << (image_.precision - pointTransform_)) - 1;
    std::uint32_t untilRestart = restartInterval_;
    std::size_t intervalStart = 0;  // prediction starts afresh on the first line of each interval
    for (std::size_t y = 0; y < image_.height; ++y) {
      for (std::size_t x = 0; x < image_.width; ++x) {
        if (restartInterval_ != 0 && untilRestart == 0) {
          // Lossless restart intervals are whole lines; one inside a line is not decodable.
          if (x != 0 || !bits.Restart()) return LosslessJpegError::Damaged;
          untilRestart = restartInterval_;
          intervalStart = y;
        }
        for (int c = 0; c < image_.components; ++c) {
          const auto diff = DecodeDifference(
              bits, tables_[static_cast<std::size_t>(scan_[static_cast<std::size_t>(c)].table)]);
          if (!diff) return LosslessJpegError::Damaged;
          const std::int32_t predicted = Predict(x, y, c, x == 0, y == intervalStart);
          image_.samples[(y * image_.width + x) * nc + static_cast<std::size_t>(c)] =
              static_cast<std::uint16_t>(static_cast<std::uint32_t>(predicted + *diff) & mask);
        }
        if (restartInterval_ != 0) --untilRestart;
        // Checked after each pixel, so a truncated stream stops early instead of filling the image
        // from padding.
        if (bits.Exhausted()) return LosslessJpegError::Damaged;
      }
    }
    // The shift waits until the end because predictions work on the reduced values.
    if (pointTransform_ > 0) {
      for (auto& v : image_.samples) v = static_cast<std::uint16_t>(v << pointTransform_);
    }
    return LosslessJpegError::None;
  }

  std::span<const std::uint8_t> data_;
  std::uint64_t maxSamples_;
  LosslessJpegImage& image_;
  std::array<HuffmanTable, kHuffmanTables> tables_{};
  std::array<std::uint8_t, kMaxComponents> frameIds_{};
  std::array<FrameComponent, kMaxComponents> scan_{};
  std::uint32_t restartInterval_ = 0;
  int predictor_ = 1;
  int pointTransform_ = 0;
  bool haveFrame_ = false;
};

}  // namespace

// Clears the image first, so a reused one keeps nothing of an earlier stream. After an error it
// may hold header values and part of the samples; the returned code tells whether they count.
LosslessJpegError DecodeLosslessJpeg(std::span<const std::uint8_t> data, std::uint64_t maxSamples,
                                     LosslessJpegImage& image) {
  image = LosslessJpegImage{};
  return Decoder(data, maxSamples, image).Run();
}

}  // namespace vq
