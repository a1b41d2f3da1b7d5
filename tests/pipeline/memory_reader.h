#pragma once
// A source image held in memory: one or three planes of 16-bit samples; 8-bit reads take
// the high byte, as a reader delivering 8 bits would. A one-plane source gives its grey for
// every plane, as the image readers do.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "pipeline/source_line_reading.h"

namespace vq::test {

class MemoryReader final : public SourceLineReader {
 public:
  MemoryReader(std::int32_t width, std::int32_t height, int planes = 3)
      : width_(width), height_(height), planes_(planes) {
    for (int p = 0; p < planes_; ++p) {
      samples_[p].resize(static_cast<std::size_t>(width) * height);
      for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
          // Smooth gradients plus a little structure, different per plane.
          const auto v = static_cast<std::uint32_t>((x * 977 + y * 613 + p * 20011) % 65536 ^
                                                    ((x * y) & 0x3F));
          samples_[p][static_cast<std::size_t>(y) * width + x] = static_cast<std::uint16_t>(v);
        }
      }
    }
  }
  // Replaces every sample by `sample(plane, x, y)`.
  template <class Sample>
  void Fill(Sample sample) {
    for (int p = 0; p < planes_; ++p) {
      for (std::int32_t y = 0; y < height_; ++y) {
        for (std::int32_t x = 0; x < width_; ++x) {
          samples_[p][static_cast<std::size_t>(y) * width_ + x] = sample(p, x, y);
        }
      }
    }
  }
  [[nodiscard]] std::uint16_t At(int plane, std::int32_t x, std::int32_t y) const {
    return samples_[planes_ == 1 ? 0 : plane][static_cast<std::size_t>(y) * width_ + x];
  }
  bool ReadLine(std::int32_t line, std::int32_t first, int plane,
                std::span<std::uint8_t> samples) override {
    if (!Valid(line, first, plane, samples.size())) {
      return false;
    }
    const ReaderToneTable* table = applyToneTables ? ToneTable(plane) : nullptr;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] =
          static_cast<std::uint8_t>(At(plane, first + static_cast<std::int32_t>(i), line - 1) >> 8);
      if (table != nullptr && table->bits == 8 && samples[i] < table->entries.size()) {
        samples[i] = static_cast<std::uint8_t>(table->entries[samples[i]]);
      }
    }
    return true;
  }
  bool ReadLine(std::int32_t line, std::int32_t first, int plane,
                std::span<std::uint16_t> samples) override {
    if (!Valid(line, first, plane, samples.size())) {
      return false;
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = At(plane, first + static_cast<std::int32_t>(i), line - 1);
    }
    return true;
  }
  void DeliverGreyFromRgb(bool on) override { greyFromRgb = on; }
  const ReaderToneTable* ToneTable(int channel) const override {
    const auto it = tables.find(channel);
    return it == tables.end() ? nullptr : &it->second;
  }
  bool SetToneTable(int channel, std::optional<ReaderToneTable> table) override {
    if (table) {
      tables[channel] = *table;
    } else {
      tables.erase(channel);
    }
    return true;
  }
  void EndLineReading() override { ++ended; }

  std::int32_t failAtLine = 0;
  bool applyToneTables = false;  // 8-bit reads go through the tables the run set, as readers do
  std::map<int, int> planeReads;
  bool greyFromRgb = false;
  int ended = 0;
  std::map<int, ReaderToneTable> tables;

 private:
  bool Valid(std::int32_t line, std::int32_t first, int plane, std::size_t count) {
    ++planeReads[plane];
    return line != failAtLine && line >= 1 && line <= height_ && first >= 0 &&
           first + static_cast<std::int64_t>(count) <= width_ && plane >= 0 && plane < 3;
  }
  std::int32_t width_;
  std::int32_t height_;
  int planes_;
  std::vector<std::uint16_t> samples_[3];
};

}  // namespace vq::test
