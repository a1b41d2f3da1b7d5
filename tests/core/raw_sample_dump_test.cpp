#include "core/raw_sample_dump.h"

#include <doctest/doctest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/scratch_folder.h"

namespace {

std::vector<std::uint16_t> Samples(const std::vector<unsigned char>& bytes) {
  std::vector<std::uint16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

}  // namespace

TEST_CASE("sample rows are written pixel by pixel under a name that tells their shape") {
  vq::test::ScratchFolder folder;
  const std::string prefix = folder.File("dump_");
  // Two lines of 2 pixels of 3 channels; an odd row-byte count is taken down to even.
  // Interleaved, 1 sample skipped at the line's start and after each pixel, then a gap of 1:
  //   line: s | r g b s g | r g b s g
  struct Case {
    bool planar, reverse;
    std::vector<std::uint16_t> source;
    std::vector<std::uint16_t> written;
  };
  const Case cases[] = {
      {false,
       false,
       {0, 1, 2, 3, 90, 91, 4, 5, 6, 0, 11, 12, 13, 90, 91, 14, 15, 16, 0},
       {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}},
      {false,
       true,
       {0, 1, 2, 3, 90, 91, 4, 5, 6, 0, 11, 12, 13, 90, 91, 14, 15, 16, 0},
       {3, 2, 1, 6, 5, 4, 13, 12, 11, 16, 15, 14}},
      // Planar: after the skipped sample, the red, green and blue planes of the line.
      {true,
       false,
       {0, 1, 4, 2, 5, 3, 6, 0, 0, 11, 14, 12, 15, 13, 16, 0, 0},
       {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}},
      {true,
       true,
       {0, 1, 4, 2, 5, 3, 6, 0, 0, 11, 14, 12, 15, 13, 16, 0, 0},
       {3, 2, 1, 6, 5, 4, 13, 12, 11, 16, 15, 14}},
  };
  for (const Case& c : cases) {
    CAPTURE(c.planar);
    CAPTURE(c.reverse);
    vq::RawSampleLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.channels = 3;
    layout.skip = 1;
    layout.gap = c.planar ? 0 : 1;
    layout.rowBytes = c.planar ? 17 : 19;
    layout.reverse = c.reverse;
    layout.planar = c.planar;
    vq::DumpRawSamples(prefix.c_str(), c.source.data(), layout);
    CHECK(Samples(vq::test::ReadWholeFile(prefix + "2x2c3W.raw")) == c.written);
  }
}

TEST_CASE("without a prefix, or where no file can be made, nothing is written") {
  vq::test::ScratchFolder folder;
  const std::uint16_t samples[4] = {1, 2, 3, 4};
  vq::RawSampleLayout layout;
  layout.width = 2;
  layout.height = 1;
  layout.rowBytes = 4;
  vq::DumpRawSamples(nullptr, samples, layout);
  vq::DumpRawSamples(folder.File("missing/dump_").c_str(), samples, layout);
  CHECK(std::filesystem::is_empty(std::filesystem::path(folder.Folder())));
}
