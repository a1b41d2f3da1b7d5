/*
 * Reads tone curves from a file of big-endian 16-bit words and applies them to a frame's tone
 * blocks. LoadCurveFile reads a limited number of bytes and has ParseCurveFile check them; the
 * caller's curves change only if the whole parse succeeds. ApplyCurveFile then expands each curve
 * into a lookup table with BuildCurveFileTable and samples the tables at the blocks' input points,
 * so the frame receives new output points and not the tables themselves.
 */
#include "tone/curve_file.h"

#include <algorithm>
#include <fstream>

#include "core/curve_spline.h"
#include "tone/resource_ids.h"

namespace vq {
namespace {

constexpr std::uint16_t kPerChannelVersion = 1;
constexpr std::uint16_t kPerChannelCurveCount = 5;  // composite, red, green, blue, unused

// An odd last byte is dropped.
std::vector<std::uint16_t> BigEndianWords(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint16_t> words(bytes.size() / 2);
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = static_cast<std::uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  }
  return words;
}

// The curve starting at `at`, which moves past it; none when it is damaged.
std::optional<std::vector<CurveFilePoint>> ReadCurve(std::span<const std::uint16_t> words,
                                                     std::size_t* at) {
  if (*at >= words.size()) return std::nullopt;
  const std::uint16_t count = words[(*at)++];
  // Each point takes two words. The position is never past the end here, so the subtraction cannot
  // wrap.
  if (count < 1 || count > kCurveFileMaxPoints || words.size() - *at < 2u * count) {
    return std::nullopt;
  }
  std::vector<CurveFilePoint> points(count);
  for (CurveFilePoint& p : points) {
    // The file stores the output before the input.
    const std::uint16_t output = words[(*at)++];
    const std::uint16_t input = words[(*at)++];
    if (output > 255 || input > 255) return std::nullopt;
    p = {static_cast<std::uint8_t>(input), static_cast<std::uint8_t>(output)};
  }
  // Sorting a copy brings equal inputs side by side for the check, while the returned points keep
  // the file's order. One input with two outputs would not be a function, so the curve is
  // rejected.
  std::vector<CurveFilePoint> sorted = points;
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const CurveFilePoint& a, const CurveFilePoint& b) { return a.input < b.input; });
  const auto same = [](const CurveFilePoint& a, const CurveFilePoint& b) {
    return a.input == b.input;
  };
  if (std::adjacent_find(sorted.begin(), sorted.end(), same) != sorted.end()) return std::nullopt;
  return points;
}

}  // namespace

std::optional<CurveFileCurves> ParseCurveFile(std::span<const std::uint8_t> bytes) {
  const std::vector<std::uint16_t> words =
      BigEndianWords(bytes.first(std::min(bytes.size(), kCurveFileReadLimit)));
  if (words.size() < 2) return std::nullopt;
  // Only this pair of words means separate curves. Four are read and the fifth is left alone; with
  // any other header just the first curve is read, as composite.
  const bool perChannel = words[0] == kPerChannelVersion && words[1] == kPerChannelCurveCount;
  if (words[1] < 1) return std::nullopt;
  CurveFileCurves result;
  std::size_t at = 2;
  for (int c = 0; c < (perChannel ? 4 : 1); ++c) {
    auto curve = ReadCurve(words, &at);
    if (!curve) return std::nullopt;
    result.curves.push_back(std::move(*curve));
  }
  return result;
}

// Entries 0 to 255 come from the spline and entry 256 repeats the last point's output. No points
// give an all-zero table.
std::array<std::uint8_t, 257> BuildCurveFileTable(std::span<const CurveFilePoint> points) {
  std::array<std::uint8_t, 257> table{};
  if (points.empty()) return table;
  std::vector<CurveFilePoint> sorted(points.begin(), points.end());
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const CurveFilePoint& a, const CurveFilePoint& b) { return a.input < b.input; });
  const int xmin = sorted.front().input;
  const int xmax = sorted.back().input;
  std::vector<std::uint16_t> xs;
  std::vector<std::uint16_t> ys;
  // Helper points at 0 and 255 make the spline cover the whole table even if the file has a single
  // point.
  if (xmin != 0) {
    xs.push_back(0);
    ys.push_back(sorted.front().output);
  }
  for (const CurveFilePoint& p : sorted) {
    xs.push_back(p.input);
    ys.push_back(p.output);
  }
  if (xmax < 255) {
    xs.push_back(255);
    ys.push_back(sorted.back().output);
  }
  SplineTable8(xs, ys, std::span(table).first(256));
  // Flat outside the file's points.
  std::fill(table.begin(), table.begin() + xmin, sorted.front().output);
  // With points from 20 to 200, entries 0..19 and 201..256 are overwritten by the end outputs,
  // which removes any swing of the spline there. With xmax = 255 only entry 256 is filled.
  std::fill(table.begin() + xmax + 1, table.end(), sorted.back().output);
  return table;
}

void ApplyCurveFile(const CurveFileCurves& curves, FrameSettings* frame) {
  if (curves.curves.empty()) return;
  std::array<std::array<std::uint8_t, 257>, 4> tables{};
  for (std::size_t c = 0; c < curves.curves.size() && c < tables.size(); ++c) {
    tables[c] = BuildCurveFileTable(curves.curves[c]);
  }
  const auto& composite = tables[0];
  const ToneBlock& master = frame->tone[0];
  for (int c = 0; c < kToneChannels; ++c) {
    ToneBlock& b = frame->tone[c];
    b.contrast = 0;
    b.brightness = 0;
    b.midtoneCorrection = 0;
    b.highlightCorrection = 0;
    b.shadowCorrection = 0;
  }
  // Input points are signed; a negative one would otherwise turn into a huge index.
  const auto level = [](std::int16_t v) {
    return static_cast<std::size_t>(std::clamp<int>(v, 0, 255));
  };
  for (int c = kToneChannels - 1; c >= 0; --c) {
    ToneBlock& b = frame->tone[c];
    for (int j = 0; j < kToneBasePoints; ++j) {
      std::uint8_t out = 0;
      if (curves.PerChannel() && c > 0) {
        // The channel's own curve comes first, then the composite: if red maps 64 to 80 and the
        // composite 80 to 90, the output is 90. Block 0 takes the composite alone.
        out = composite[tables[c][level(b.inputPoints[j])]];
      } else {
        // One curve for all: every channel takes the master block's positions.
        out = composite[level(master.inputPoints[j])];
      }
      b.outputPoints[j] = out;
    }
  }
}

Status LoadCurveFile(const char* path, CurveFileCurves* curves) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {StatusCode::NotFound, IDS_CURVE_FILE_UNREADABLE};
  std::vector<std::uint8_t> bytes(kCurveFileReadLimit);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer sets the end and fail flags, which is normal here, so only
  // bad() counts as an error and gcount() gives the real length.
  if (file.bad()) return {StatusCode::ReadFailed, IDS_CURVE_FILE_UNREADABLE};
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  auto parsed = ParseCurveFile(bytes);
  if (!parsed) return {StatusCode::BadData, IDS_CURVE_FILE_DAMAGED};
  *curves = std::move(*parsed);
  return Status::Ok();
}

}  // namespace vq
