/*
 * Checks band-wise resampling of source lines against a slow whole-image calculation and against
 * results that can be worked out by hand. RunFrame drives a SourceLineReading over a MemoryReader
 * and collects its output; CropLines and PlainResample compute the expected samples from the same
 * reader, and Samples brings the output into the same 16-bit form. These comparisons are exact, so
 * PlainResample has to repeat the kernel's rounding step for step, and a change of rounding on one
 * side needs the same change on the other. Other cases check weight tables, crops, the choice of a
 * reduced size and tone tables without running a frame.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

#include "core/fixed_point.h"
#include "pipeline/line_resampler.h"
#include "pipeline/source_line_reading.h"
#include "memory_reader.h"
#include "tone_fixture.h"

using namespace vq;
using vq::test::MemoryReader;

namespace {

int BitsOf(SampleFormat f) {
  return f == SampleFormat::Rgb16 || f == SampleFormat::Grey16
             ? 16
             : (f == SampleFormat::Bilevel ? 1 : 8);
}
bool ColourOf(SampleFormat f) { return f == SampleFormat::Rgb16 || f == SampleFormat::Rgb8; }

LineReadingSettings Settings(SampleFormat format, SourceCrop crop, std::int32_t outW,
                             std::int32_t outH, bool weighted,
                             ColourFilter greySource = ColourFilter::Red) {
  LineReadingSettings s;
  s.crop = crop;
  s.outputWidth = outW;
  s.outputHeight = outH;
  s.bitsPerSample = BitsOf(format);
  s.colour = ColourOf(format);
  s.weighted = weighted;
  s.greySource = greySource;
  return s;
}

// Runs a whole frame through the line reading, `band` output lines per call; empty when the
// run fails.
std::vector<std::uint8_t> RunFrame(MemoryReader* reader, const LineReadingSettings& settings,
                                   std::int32_t band, LineReadingState* last = nullptr,
                                   RowWorkers* workers = nullptr) {
  // Prepare has to come first: the line size below is taken from the format the reading reports
  // afterwards.
  SourceLineReading reading;
  if (!reading.Prepare(settings, reader, workers)) {
    return {};
  }
  const std::size_t lineBytes = OutputLineBytes(reading.Format(), settings.outputWidth);
  std::vector<std::uint8_t> image;
  std::vector<std::uint8_t> lines(lineBytes * static_cast<std::size_t>(band));
  std::int32_t first = 0;
  // The limit ends the loop even if the reading never reports Complete; the line count checked
  // after the loop then shows whether the frame is whole.
  for (int guard = 0; guard < 100000; ++guard) {
    std::int32_t produced = 0;
    const LineReadingState state = reading.ReadResampledLines(false, lines, first, band, &produced);
    // Stored before the failure check, so the caller can tell a failed run from the empty image
    // alone.
    if (last != nullptr) {
      *last = state;
    }
    if (state == LineReadingState::Failed) {
      return {};
    }
    // A call may produce fewer lines than the band holds, so only the produced ones are appended;
    // the rest of the buffer may still hold lines of an earlier call.
    image.insert(image.end(), lines.begin(),
                 lines.begin() + static_cast<std::ptrdiff_t>(lineBytes * produced));
    first += produced;
    if (state == LineReadingState::Complete) {
      break;
    }
  }
  CHECK(first == settings.outputHeight);
  return image;
}

// The source crop as the resampler sees it: planar lines of 8- or 16-bit samples.
std::vector<std::uint16_t> CropLines(const MemoryReader& r, SampleFormat f, const SourceCrop& c,
                                     int greyPlane) {
  // One source line is stored as its planes one after another, so sample x of plane p in line y
  // lies at (y * planes + p) * width + x. PlainResample indexes its input the same way. greyPlane
  // matters only for formats with a single plane.
  const int planes = ColourOf(f) ? 3 : 1;
  std::vector<std::uint16_t> out;
  for (std::int32_t y = 0; y < c.height; ++y) {
    for (int p = 0; p < planes; ++p) {
      for (std::int32_t x = 0; x < c.width; ++x) {
        const std::uint16_t v = r.At(planes == 3 ? p : greyPlane, c.left + x, c.top + y);
        // The reader's samples have 16 bits; 8-bit formats take the high byte, so 0xABCD becomes
        // 0xAB without rounding.
        out.push_back(BitsOf(f) == 16 ? v : static_cast<std::uint16_t>(v >> 8));
      }
    }
  }
  return out;
}

std::vector<std::uint16_t> Samples(const std::vector<std::uint8_t>& bytes, SampleFormat f) {
  std::vector<std::uint16_t> out;
  // 16-bit output lies in the byte buffer in native byte order, and copying it avoids reading
  // through a misaligned pointer. 8-bit output is widened instead, so both kinds compare with the
  // same vectors.
  if (BitsOf(f) == 16) {
    out.resize(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
  } else {
    out.assign(bytes.begin(), bytes.end());
  }
  return out;
}

// A plain two-pass resampler over the whole crop, straight from the rules: the reference
// for the band-wise kernel.
std::vector<std::uint16_t> PlainResample(const std::vector<std::uint16_t>& src, int planes,
                                         std::int32_t sw, std::int32_t sh, std::int32_t ow,
                                         std::int32_t oh, bool weighted, bool preview,
                                         double maxValue) {
  // Source lines per output line: 800 lines to 400 give 2, and a value below 1 means enlarging.
  // The horizontal pass covers the whole crop before the vertical one starts, which costs memory
  // but leaves no band boundaries that could influence the result.
  const double ratio = static_cast<double>(sh) / oh;
  std::vector<double> horizontal(static_cast<std::size_t>(sh) * planes * ow);
  std::optional<ResampleWeightTable> ht;
  std::optional<ResampleWeightTable> vt;
  if (weighted) {
    ht = BuildResampleWeights(sw, ow);
    // When reducing, the vertical table is built for a row count derived from the ratio, not for
    // oh itself: 800 lines to 400 give 799 / 2 = 399.5, rounded to 400, plus 1, so 401 rows. When
    // enlarging, sh / ratio leads back to oh.
    const std::int32_t r =
        ratio < 1 ? AddHalfAndTruncate(sh / ratio) : AddHalfAndTruncate((sh - 1) / ratio) + 1;
    vt = BuildResampleWeights(sh, r);
  }
  // Weights can be negative, so a sum may leave the sample range and is limited before rounding.
  // This is applied after both passes, so the vertical pass works on whole numbers, not on the
  // exact horizontal sums.
  const auto clampRound = [&](double v) { return std::floor(std::clamp(v, 0.0, maxValue) + 0.5); };
  for (std::int32_t y = 0; y < sh; ++y) {
    for (int p = 0; p < planes; ++p) {
      const std::uint16_t* in = &src[(static_cast<std::size_t>(y) * planes + p) * sw];
      double* out = &horizontal[(static_cast<std::size_t>(y) * planes + p) * ow];
      double pos = 0;
      // The position is summed up step by step, whereas the vertical pass multiplies i by the
      // ratio. The two round differently in floating point, which can show in results compared for
      // equality.
      for (std::int32_t j = 0; j < ow; ++j, pos += static_cast<double>(sw) / ow) {
        // Besides equal widths, a linear final run that is at most 8 columns too wide copies its
        // samples and drops the surplus on the right: 25 columns to 20 keep the first 20. In a
        // preview the allowance is 0, so the second condition cannot hold and the line is
        // interpolated.
        if (sw == ow || (!weighted && ow < sw && sw <= ow + (preview ? 0 : 8))) {
          out[j] = in[j];
        } else if (weighted) {
          double sum = 0;
          for (int t = 0; t < ht->taps; ++t) {
            sum += ht->weights[j * ht->taps + t] * in[ht->indices[j * ht->taps + t]];
          }
          out[j] = clampRound(sum);
        } else {
          const int k = static_cast<int>(pos);
          if (k + 1 < sw) {
            // The left sample's share in 1/65536 steps: at position 2.25, k is 2 and c is 0.75 *
            // 65536 = 49152, so three quarters come from sample 2 and one quarter from sample 3.
            // The shift truncates. The sum can reach 65536 * 65535, too much for a signed 32-bit
            // value.
            const auto c = static_cast<std::uint64_t>(AddHalfAndTruncate((k + 1 - pos) * 65536));
            out[j] = static_cast<double>((c * in[k] + (65536 - c) * in[k + 1]) >> 16);
          } else {
            // The last sample has no right neighbour and is taken as it is.
            out[j] = in[k];
          }
        }
      }
    }
  }
  std::vector<std::uint16_t> result;
  const std::size_t line = static_cast<std::size_t>(planes) * ow;
  for (std::int32_t i = 0; i < oh; ++i) {
    for (std::size_t k = 0; k < line; ++k) {
      double v = 0;
      // Equal heights divide to exactly 1.0, so the comparison is reliable and the lines pass
      // through without a second rounding.
      if (ratio == 1.0) {
        v = horizontal[static_cast<std::size_t>(i) * line + k];
      } else if (weighted) {
        // Keeps the row inside the table, whose number of rows need not equal oh.
        const int row = std::clamp(i, 0, vt->outputCount - 1);
        double sum = 0;
        for (int t = 0; t < vt->taps; ++t) {
          sum += vt->weights[row * vt->taps + t] *
                 horizontal[static_cast<std::size_t>(vt->indices[row * vt->taps + t]) * line + k];
        }
        v = clampRound(sum);
      } else {
        const double x = i * ratio;
        const int l = static_cast<int>(x);
        if (l + 1 < sh) {
          const auto m = static_cast<std::uint64_t>(AddHalfAndTruncate((l + 1 - x) * 65536));
          // Linear horizontal results are whole numbers already, so the conversion back to
          // integers loses nothing.
          const auto a =
              static_cast<std::uint64_t>(horizontal[static_cast<std::size_t>(l) * line + k]);
          const auto b =
              static_cast<std::uint64_t>(horizontal[static_cast<std::size_t>(l + 1) * line + k]);
          v = static_cast<double>((m * a + (65536 - m) * b) >> 16);
        } else {
          v = horizontal[static_cast<std::size_t>(l) * line + k];
        }
      }
      result.push_back(static_cast<std::uint16_t>(v));
    }
  }
  return result;
}

// Bilevel is absent because its output is packed bits, which Samples cannot compare with source
// samples.
constexpr SampleFormat kFormats[] = {SampleFormat::Grey8, SampleFormat::Rgb8, SampleFormat::Grey16,
                                     SampleFormat::Rgb16};

}  // namespace

TEST_CASE("default size: every format comes out as the source, across band boundaries") {
  MemoryReader reader(37, 650);
  for (const SampleFormat format : kFormats) {
    for (const bool weighted : {false, true}) {
      for (const SourceCrop crop : {SourceCrop{0, 0, 37, 650}, SourceCrop{3, 5, 30, 611}}) {
        CAPTURE(static_cast<int>(format));
        CAPTURE(weighted);
        CAPTURE(crop.left);
        // Output size equals crop size, so neither kernel may alter a sample. With 128 lines per
        // call both heights end in a partly filled band: 650 = 5 * 128 + 10 and 611 = 4 * 128 +
        // 99.
        const auto settings = Settings(format, crop, crop.width, crop.height, weighted);
        const std::vector<std::uint8_t> out = RunFrame(&reader, settings, 128);
        CHECK(Samples(out, format) == CropLines(reader, format, crop, 0));
      }
    }
  }
}

TEST_CASE("band-wise resampling equals the plain whole-image rule") {
  MemoryReader reader(41, 900);
  struct Case {
    std::int32_t cropWidth, cropHeight, outWidth, outHeight;
  };
  const Case cases[] = {{40, 800, 20, 400},  // 50 %
                        {39, 900, 13, 300},  // a third
                        {41, 640, 30, 233},  // odd reduction
                        {25, 301, 40, 502},  // enlarging
                        {41, 900, 1, 1},     // a single output pixel
                        {17, 500, 17, 700},  // only vertical
                        {41, 1, 20, 3}};     // a single source line
  for (const Case& c : cases) {
    for (const SampleFormat format : {SampleFormat::Grey8, SampleFormat::Rgb16}) {
      for (const bool weighted : {false, true}) {
        // One line per call puts a boundary after each output line, 37 fits none of the larger
        // heights evenly, and 300 takes several of the cases in a single call.
        for (const std::int32_t band : {1, 37, 300}) {
          CAPTURE(c.cropWidth);
          CAPTURE(c.cropHeight);
          CAPTURE(c.outWidth);
          CAPTURE(c.outHeight);
          CAPTURE(static_cast<int>(format));
          CAPTURE(weighted);
          CAPTURE(band);
          const SourceCrop crop{0, 0, c.cropWidth, c.cropHeight};
          const auto settings = Settings(format, crop, c.outWidth, c.outHeight, weighted);
          const std::vector<std::uint16_t> got = Samples(RunFrame(&reader, settings, band), format);
          const int planes = ColourOf(format) ? 3 : 1;
          const std::vector<std::uint16_t> want = PlainResample(
              CropLines(reader, format, crop, 0), planes, c.cropWidth, c.cropHeight, c.outWidth,
              c.outHeight, weighted, false, BitsOf(format) == 16 ? 65535 : 255);
          REQUIRE(got.size() == want.size());
          CHECK(got == want);
        }
      }
    }
  }
}

TEST_CASE("bands resampled on workers equal those of one thread") {
  // Lines wide enough that a band's lines are shared out one by one; bands of one and three
  // lines have fewer lines than there are workers.
  MemoryReader reader(2800, 60);
  RowWorkers workers(7);
  struct Case {
    std::int32_t cropWidth, cropHeight, outWidth, outHeight;
  };
  const Case cases[] = {{2800, 60, 1400, 30},  // 50 %
                        {2800, 60, 2800, 60},  // the same size
                        {2600, 50, 2901, 83},  // enlarging
                        {2800, 59, 933, 20}};  // a third, odd
  for (const Case& c : cases) {
    for (const SampleFormat format : {SampleFormat::Rgb16, SampleFormat::Bilevel}) {
      for (const bool weighted : {false, true}) {
        for (const std::int32_t band : {1, 3, 100}) {
          INFO("output width ", c.outWidth, ", format ", static_cast<int>(format), ", weighted ",
               weighted, ", band ", band);
          const SourceCrop crop{0, 0, c.cropWidth, c.cropHeight};
          const auto settings = Settings(format, crop, c.outWidth, c.outHeight, weighted);
          const std::vector<std::uint8_t> alone = RunFrame(&reader, settings, band);
          // Two failed runs would both be empty and so compare equal; this keeps that from
          // passing.
          REQUIRE(!alone.empty());
          CHECK(RunFrame(&reader, settings, band, nullptr, &workers) == alone);
        }
      }
    }
  }
}

TEST_CASE("linear 50 % takes every other sample and line") {
  MemoryReader reader(40, 10);
  const SourceCrop crop{0, 0, 40, 10};
  // The surplus of 20 columns is above the 8 that are simply cut, so the line is interpolated.
  // With a step of exactly 2 each position falls on a sample, which gets the full weight of 65536
  // while its neighbour gets none.
  const auto out = RunFrame(&reader, Settings(SampleFormat::Grey16, crop, 20, 5, false), 5);
  const std::vector<std::uint16_t> got = Samples(out, SampleFormat::Grey16);
  REQUIRE(got.size() == 100);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 20; ++x) {
      CHECK(got[static_cast<std::size_t>(y * 20 + x)] == reader.At(0, 2 * x, 2 * y));
    }
  }
}

TEST_CASE("weight tables") {
  // The step is (31 - 1) / (11 - 1) = 3. The weights of each output sample must add up to 1, or
  // flat areas would change their level, and the indices must stay within 0 to 30 even where the
  // kernel reaches past the edge.
  const auto third = BuildResampleWeights(31, 11);
  REQUIRE(third);
  CHECK(third->kind == ResampleKernel::Sinc);
  CHECK(third->taps == 12);
  for (std::int32_t j = 0; j < 11; ++j) {
    double sum = 0;
    for (int t = 0; t < 12; ++t) {
      sum += third->weights[static_cast<std::size_t>(j * 12 + t)];
      CHECK(third->indices[static_cast<std::size_t>(j * 12 + t)] >= 0);
      CHECK(third->indices[static_cast<std::size_t>(j * 12 + t)] <= 30);
    }
    CHECK(sum == doctest::Approx(1.0));
  }
  const auto cubic = BuildResampleWeights(4, 7);  // step 0.5
  REQUIRE(cubic);
  CHECK(cubic->kind == ResampleKernel::Cubic);
  // Four taps per output sample. Output 0 sits on source sample 0, so its second tap carries all
  // the weight; output 1 sits halfway between two samples, where the cubic gives -1/16 to the
  // outer tap and 9/16 to the inner one.
  CHECK(cubic->weights[0 * 4 + 1] == 1.0);
  CHECK(cubic->weights[1 * 4 + 0] == doctest::Approx(-0.0625));
  CHECK(cubic->weights[1 * 4 + 1] == doctest::Approx(0.5625));
  const auto single = BuildResampleWeights(10, 1);  // no division by N - 1 = 0
  REQUIRE(single);
  CHECK(single->step == 0.0);
  CHECK_FALSE(BuildResampleWeights(0, 5));
}

TEST_CASE("surplus columns are cut in final runs and resampled in previews") {
  MemoryReader reader(25, 12);
  const SourceCrop crop{0, 0, 25, 12};
  auto settings = Settings(SampleFormat::Grey8, crop, 20, 12, false);
  const auto cut = RunFrame(&reader, settings, 12);
  const auto lines = CropLines(reader, SampleFormat::Grey8, crop, 0);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      CHECK(cut[static_cast<std::size_t>(y * 20 + x)] ==
            lines[static_cast<std::size_t>(y * 25 + x)]);
    }
  }
  settings.previewRun = true;
  const auto resampled = RunFrame(&reader, settings, 12);
  CHECK(Samples(resampled, SampleFormat::Grey8) ==
        PlainResample(lines, 1, 25, 12, 20, 12, false, true, 255));
  // Guards against a previewRun switch that has no effect.
  CHECK(resampled != cut);
}

TEST_CASE("an even maximum with an odd number of lines available yields one line fewer") {
  LineResampler r;
  ResamplerSetup s;
  s.format = SampleFormat::Grey8;
  s.sourceWidth = 4;
  s.outputWidth = 4;
  s.sourceLines = 100;
  s.ratio = 2.0;
  s.maximumNewLines = 50;
  REQUIRE(r.Setup(s));
  // Six lines at ratio 2 allow output lines at source positions 0, 2 and 4. A maximum of 4 is
  // even, so the odd count of three drops to two; a maximum of 3 is odd and lets all three
  // through.
  std::vector<std::uint8_t> lines(6 * 4, 7);
  std::vector<std::uint8_t> out(4 * 4);
  CHECK(r.ResampleBand(lines, 6, 0, 0, 4, out) == 2);  // three were possible
  // Set up again so that the second call starts from the beginning and not from where the first
  // one stopped.
  REQUIRE(r.Setup(s));
  CHECK(r.ResampleBand(lines, 6, 0, 0, 3, out) == 3);
}

TEST_CASE("line art reads 8-bit grey and thresholds it") {
  MemoryReader reader(13, 9);
  const SourceCrop crop{0, 0, 13, 9};
  auto settings = Settings(SampleFormat::Bilevel, crop, 13, 9, false, ColourFilter::White);
  REQUIRE(SourceLineReading::ReaderBitsPerSample(settings) == 8);
  const auto out = RunFrame(&reader, settings, 9);
  REQUIRE(out.size() == 9 * 2);  // 13 pixels padded to two bytes
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 13; ++x) {
      // Pixels are packed from the highest bit down: pixel 10 is in the second byte under mask
      // 0x20. A set bit stands for a dark sample, below 128 in 8-bit terms.
      const bool set = (out[static_cast<std::size_t>(y * 2 + x / 8)] & (0x80 >> (x % 8))) != 0;
      CHECK(set == ((reader.At(1, x, y) >> 8) < 128));  // automatic choice reads green
    }
  }
  // Plane 0 must not have been read at all, not merely have been ignored in the result.
  CHECK(reader.planeReads.count(0) == 0);
}

TEST_CASE("grey source choices") {
  MemoryReader reader(8, 4);
  const SourceCrop crop{0, 0, 8, 4};
  const auto green =
      RunFrame(&reader, Settings(SampleFormat::Grey8, crop, 8, 4, true, ColourFilter::Green), 4);
  CHECK(Samples(green, SampleFormat::Grey8) == CropLines(reader, SampleFormat::Grey8, crop, 1));
  // Has to be checked before the second Prepare, which uses the same reader and sets this flag.
  CHECK_FALSE(reader.greyFromRgb);
  SourceLineReading reading;
  // White makes 8-bit grey a mixture of the colour planes, unlike line art, where the same choice
  // reads a single plane.
  REQUIRE(reading.Prepare(Settings(SampleFormat::Grey8, crop, 8, 4, true, ColourFilter::White),
                          &reader) == Status::Ok());
  CHECK(reading.ConvertsToGrey());
  CHECK(reader.greyFromRgb);
}

TEST_CASE("a failing source line fails the frame instead of finishing it") {
  MemoryReader reader(10, 700);
  reader.failAtLine = 450;
  // Starts as a different state, so Failed below can only come from the run.
  LineReadingState last = LineReadingState::MoreLines;
  const auto out =
      RunFrame(&reader, Settings(SampleFormat::Rgb8, {0, 0, 10, 700}, 10, 700, true), 64, &last);
  CHECK(out.empty());
  CHECK(last == LineReadingState::Failed);
  // The reader must be ended once even though the run broke off.
  CHECK(reader.ended == 1);
}

TEST_CASE("buffers do not grow with the image height") {
  MemoryReader reader(64, 40000);
  std::size_t sizes[2] = {};
  int k = 0;
  for (const std::int32_t height : {1000, 40000}) {
    SourceLineReading reading;
    REQUIRE(reading.Prepare(Settings(SampleFormat::Rgb16, {0, 0, 64, height}, 32, height / 2, true),
                            &reader) == Status::Ok());
    sizes[k++] = reading.BufferBytes();
  }
  CHECK(sizes[0] == sizes[1]);
  // 64 columns of three 16-bit samples over 1000 lines are 384000 bytes, the smaller crop itself;
  // the buffers have to stay below that.
  CHECK(sizes[0] < 64u * 1000 * 6);
}

TEST_CASE("the crop of the frame's area") {
  const PointD extent{10.0, 5.0};
  // The source is 10 by 5 units at 1000 by 500 pixels, so one unit is 100 pixels and the frame at
  // 1, 1 with size 4 by 2 starts at pixel 100, 100.
  CHECK(ComputeSourceCrop({1.0, 1.0, 4.0, 2.0}, extent, 1000, 500) ==
        SourceCrop{100, 100, 400, 200});
  // A frame thinner than a pixel, one outside the source, and a negative position.
  CHECK(ComputeSourceCrop({5.0, 1.0, 0.001, 2.0}, extent, 1000, 500)->width == 1);
  // Position 12 lies beyond the width of 10, so the crop shrinks to the last column, 999, instead
  // of becoming empty.
  CHECK(ComputeSourceCrop({12.0, 1.0, 4.0, 2.0}, extent, 1000, 500) ==
        SourceCrop{999, 100, 1, 200});
  CHECK(ComputeSourceCrop({-1.0, 0.0, 4.0, 2.0}, extent, 1000, 500)->left == 0);
  CHECK_FALSE(ComputeSourceCrop({0, 0, 1, 1}, {0.0, 5.0}, 1000, 500));
  CHECK_FALSE(ComputeSourceCrop({NAN, 0, 1, 1}, extent, 1000, 500));
  const SourceCrop reduced = ReduceCrop({100, 100, 400, 200}, 1000, 500, 250, 125);
  CHECK(reduced == SourceCrop{25, 25, 100, 50});
  // The reduced crop is 100 columns wide, yet 199 output columns still pass and 200, twice its
  // width, do not. ChooseReducedSize is stricter and picks a size whose crop is at least as large
  // as the output.
  CHECK(ReducedVersionSuffices(reduced, 199, 99));
  CHECK_FALSE(ReducedVersionSuffices(reduced, 200, 99));
}

TEST_CASE("a preview reads the smallest reduced size whose crop still covers its output") {
  const std::vector<ReducedSize> sizes = {{125, 63}, {250, 125}, {500, 250}};
  struct Case {
    SourceCrop crop;
    std::int32_t outputWidth, outputHeight;
    std::optional<std::size_t> chosen;
    SourceCrop reduced;
  };
  for (const Case& c : {
           Case{{0, 0, 1000, 500}, 240, 120, 1, {0, 0, 250, 125}},
           Case{{0, 0, 1000, 500}, 250, 125, 1, {0, 0, 250, 125}},      // exactly covered
           Case{{0, 0, 1000, 500}, 251, 100, 2, {0, 0, 500, 250}},      // one axis decides
           Case{{0, 0, 1000, 500}, 501, 100, std::nullopt, {}},         // the whole size only
           Case{{100, 100, 400, 200}, 110, 45, 2, {50, 50, 200, 100}},  // a zoomed crop
       }) {
    SourceCrop reduced;
    const auto chosen =
        ChooseReducedSize(sizes, c.crop, 1000, 500, c.outputWidth, c.outputHeight, &reduced);
    CHECK(chosen == c.chosen);
    if (chosen) CHECK(reduced == c.reduced);
  }
  // With no size to choose from, the caller's crop must keep its values.
  SourceCrop untouched{1, 2, 3, 4};
  CHECK_FALSE(ChooseReducedSize({}, {0, 0, 1000, 500}, 1000, 500, 10, 10, &untouched));
  CHECK(untouched == SourceCrop{1, 2, 3, 4});
}

TEST_CASE("reader tone tables for 8-bit output of a neutral frame are the identity") {
  MemoryReader reader(4, 4);
  const FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  REQUIRE(SetReaderToneLuts(&reader, frame, false, 3, 0, 1.0, ToneContext{}));
  REQUIRE(reader.tables.size() == 3);
  for (const auto& [channel, table] : reader.tables) {
    REQUIRE(table.entries.size() == 256);
    for (int i = 0; i < 256; ++i) {
      // One level of deviation is allowed for rounding.
      CHECK(std::abs(table.entries[static_cast<std::size_t>(i)] - i) <= 1);
    }
  }
  const FrameSettings wide = test::NeutralFrame(16, FrameColorMode::Color);
  REQUIRE(SetReaderToneLuts(&reader, wide, true, 3, 0, 1.0, ToneContext{}));
  // The call above left three tables in the reader, so finding none shows that this call removed
  // them.
  CHECK(reader.tables.empty());
  std::vector<std::uint8_t> gamma(256);
  BuildGammaTable8(1.0, gamma);
  CHECK(gamma[128] == 128);
}
