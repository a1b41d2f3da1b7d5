/*
 * Checks what a source opened from an image file delivers, from its pixels to the answers it gives
 * in place of a scanner. Most cases write a small file into a scratch folder, open it through
 * SourceImageState and compare the result with samples or header values worked out here. Pixels
 * are followed along two paths: through a whole ProcessingRun at the image's own size, and through
 * line readers with and without workers. Other cases cover failed opens, transfer curves, and
 * state that must survive, or must not survive, a later open or release.
 */
#include <doctest/doctest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/row_ranges.h"
#include "core/scratch_folder.h"
#include "formats/image_writer.h"
#include "pipeline/processing_run.h"
#include "pipeline/source_image.h"
#include "tone_fixture.h"

using namespace vq;
using vq::test::ScratchFolder;
using vq::test::WriteWholeFile;

namespace {

// A PSD image of gradients, and its samples plane by plane.
struct PsdFile {
  // The sample of plane p at (x, y) is at (p * height + y) * width + x; the run test relies on
  // this order.
  std::vector<std::uint16_t> samples;  // planes x height x width
  std::vector<std::uint8_t> bytes;
  PsdFile(int planes, std::int32_t width, std::int32_t height, int depth) {
    WritePsdHeader(&bytes, static_cast<std::int16_t>(planes), height, width,
                   static_cast<std::int16_t>(depth));
    for (int p = 0; p < planes; ++p) {
      for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
          // The steps for x, y and plane all differ, so swapped rows, columns or planes change the
          // values. For x 1, y 2, plane 1 the sum is 1999 + 1466 + 21011 = 24476, which an 8-bit
          // file keeps as its high byte, 95.
          const auto v16 = static_cast<std::uint16_t>((x * 1999 + y * 733 + p * 21011) & 0xFFFF);
          const std::uint16_t v = depth == 16 ? v16 : static_cast<std::uint16_t>(v16 >> 8);
          samples.push_back(v);
          // PSD stores 16-bit samples high byte first, so the high byte goes out before the low
          // one.
          if (depth == 16) {
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
          }
          bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        }
      }
    }
  }
};

// Rows of 16-bit RGB gradients, for a TIFF written by the system's own writer.
class GradientRows final : public ImageRowSource {
 public:
  explicit GradientRows(const OutputImage& image) : image_(image) {}
  Status ReadBand(std::uint32_t firstRow, std::uint32_t rowCount, std::span<std::uint8_t> rows,
                  std::uint32_t& delivered) override {
    // The last band is cut to the rows that are left: row 256 of 301 with 64 wanted delivers 45.
    // The subtraction is unsigned, so firstRow must not lie beyond the height.
    delivered = std::min(rowCount, image_.height - firstRow);
    const int bytes = image_.bitsPerSample / 8;
    std::size_t at = 0;
    for (std::uint32_t y = firstRow; y < firstRow + delivered; ++y) {
      for (std::uint32_t x = 0; x < image_.width; ++x) {
        // The offset moves on by one sample at a time and is never rounded up at a row's end, so
        // the rows are packed without padding.
        for (std::uint32_t c = 0; c < 3; ++c, at += bytes) {
          const auto v = static_cast<std::uint16_t>((x * 1999 + y * 733 + c * 21011) & 0xFFFF);
          if (bytes == 2) {
            // 16-bit samples are handed over in the machine's own byte order, unlike the bytes of
            // PsdFile.
            std::memcpy(&rows[at], &v, 2);
          } else {
            rows[at] = static_cast<std::uint8_t>(v >> 8);
          }
        }
      }
    }
    return Status::Ok();
  }

 private:
  OutputImage image_;
};

struct Options {
  std::unique_ptr<OptionsRecord> record = std::make_unique<OptionsRecord>();
  Options() {
    // Clears the whole record, so it has to come before the settings below, which it would
    // otherwise wipe out.
    std::memset(record.get(), 0, sizeof *record);
    record->General_Interpolation = 1;
    record->General_Gamma_48Bit = 2.2;
    SetInputMode(*record, InputColourMode::None);
    SetColourFilter(*record, ColourFilter::Red);
  }
};

}  // namespace

TEST_CASE("image files as the source: opened through the readers and run at their own size") {
  ScratchFolder folder;
  struct Case {
    int planes;
    int depth;
  };
  for (const Case c : {Case{3, 8}, Case{3, 16}, Case{1, 8}, Case{1, 16}}) {
    CAPTURE(c.planes);
    CAPTURE(c.depth);
    // With an odd width an 8-bit plane row is 23 bytes long, so a reader that assumed even rows
    // would shift the samples after it.
    constexpr std::int32_t kWidth = 23;
    constexpr std::int32_t kHeight = 211;
    const PsdFile psd(c.planes, kWidth, kHeight, c.depth);
    const std::string path =
        folder.File("source" + std::to_string(c.planes) + "_" + std::to_string(c.depth) + ".psd");
    WriteWholeFile(path, psd.bytes);

    SourceImageState source;
    REQUIRE(source.OpenSourceImageFile(path) == Status::Ok());
    CHECK(source.Info().width == kWidth);
    CHECK(source.Info().height == kHeight);
    CHECK(source.Info().xResolution == 72);
    CHECK(source.IsHighBitDepth() == (c.depth == 16));
    CHECK(source.DeviceInfo().sixteenBitProcessing == (c.depth == 16));
    CHECK(source.DeviceInfo().autoSharpenAvailable);
    CHECK(source.DeviceInfo().autoSharpenLevel == 3);
    CHECK_FALSE(source.RawProfileMatched());
    const PointD extent = source.ScanExtent();
    // The extent is the pixel count divided by the resolution: 23 / 72 is about 0.319.
    CHECK(extent.x == doctest::Approx(kWidth / 72.0));

    const auto colour = c.planes == 3 ? FrameColorMode::Color : FrameColorMode::Grey;
    FrameSettings frame = test::NeutralFrame(c.depth, colour);
    // The output has as many pixels as the source and the area covers its full extent, so nothing
    // is scaled and samples can be compared one to one.
    frame.outputWidth = kWidth;
    frame.outputHeight = kHeight;
    frame.areaWidth = extent.x;
    frame.areaHeight = extent.y;
    Options options;
    const ProcessingRunContext context = ContextForSource(source, *options.record, false, false);
    CHECK(context.sixteenBitProcessing == (c.depth == 16));
    const std::optional<SourceCrop> crop = FrameCropOnSource(source, frame);
    REQUIRE(crop);
    CHECK(*crop == SourceCrop{0, 0, kWidth, kHeight});
    const auto lines = source.OpenLineReader({});
    REQUIRE(lines);
    ProcessingRun run;
    REQUIRE(run.Prepare(frame, false, {lines.get(), *crop, c.planes}, context) == Status::Ok());
    // Room for a full band; the run may fill fewer lines, so the loop below trusts only the line
    // count it returns.
    std::vector<std::uint8_t> band(run.BandLines() * run.OutputLineBytes());
    std::int32_t first = 0;
    bool finished = false;
    int wrong = 0;
    while (!finished) {
      const Result<RunBand> result = run.ProcessBand(band, first, run.BandLines());
      REQUIRE(result.IsOk());
      finished = result->finished;
      const std::int32_t made = result->lines;
      for (std::int32_t y = 0; y < made; ++y) {
        for (int p = 0; p < c.planes; ++p) {
          // 8-bit colour comes as G, R, B.
          const int plane = c.planes == 3 && c.depth == 8 && p < 2 ? 1 - p : p;
          for (std::int32_t x = 0; x < kWidth; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * c.planes + p) * kWidth + x;
            const std::uint16_t got =
                c.depth == 16 ? reinterpret_cast<const std::uint16_t*>(band.data())[at] : band[at];
            const std::uint16_t want =
                psd.samples[(static_cast<std::size_t>(plane) * kHeight + first + y) * kWidth + x];
            // Differences are counted rather than checked singly, so a broken run gives one
            // failure instead of thousands.
            wrong += got != want ? 1 : 0;
          }
        }
      }
      first += made;
    }
    // Without this a run that finished early would pass, since lines that were never made add
    // nothing to the wrong count.
    CHECK(first == kHeight);
    CHECK(wrong == 0);
  }
}

TEST_CASE("a file that cannot be opened leaves the current source in place") {
  ScratchFolder folder;
  const PsdFile psd(3, 8, 8, 8);
  const std::string good = folder.File("good.psd");
  WriteWholeFile(good, psd.bytes);
  // A PSD header takes 26 bytes, so this file ends inside it.
  std::vector<std::uint8_t> cut(psd.bytes.begin(), psd.bytes.begin() + 20);
  const std::string damaged = folder.File("damaged.psd");
  WriteWholeFile(damaged, cut);

  SourceImageState source;
  REQUIRE(source.OpenSourceImageFile(good) == Status::Ok());
  CHECK(!source.OpenSourceImageFile(damaged).IsOk());
  // What the user is told: a missing file or one of another kind is no lack of memory.
  const std::string notes = folder.File("notes.txt");
  // The bytes are those of the good file, so only the name can be the reason for the refusal.
  WriteWholeFile(notes, psd.bytes);
  for (const std::string& unreadable : {folder.File("missing.psd"), notes}) {
    CHECK(source.OpenSourceImageFile(unreadable).Message() == IDS_GENERAL_DATA_ERROR);
  }
  // Three failed opens have passed by now, and the path and size are still those of the first
  // file.
  CHECK(source.SourcePath() == good);
  CHECK(source.Info().width == 8);

  // A file cut inside its pixel data is refused at the open, before any run.
  const PsdFile tall(3, 16, 400, 8);
  // Takes off 16 * 400 bytes, exactly the last of the three planes; the header and the other two
  // planes are whole.
  std::vector<std::uint8_t> shortPixels(tall.bytes.begin(), tall.bytes.end() - 16 * 400);
  const std::string truncated = folder.File("truncated.psd");
  WriteWholeFile(truncated, shortPixels);
  CHECK(!source.OpenSourceImageFile(truncated).IsOk());
  CHECK(source.SourcePath() == good);
}

TEST_CASE("a file's transfer curve for a channel, resampled and scaled") {
  // Two 8-bit curves: plane 0 the identity ramp scaled to 16 bits, plane 1 its reverse.
  std::vector<std::uint16_t> stored(512);
  for (int i = 0; i < 256; ++i) {
    // The factor 257 spreads 0 to 255 over the full 16 bits, as 255 * 257 = 65535.
    stored[i] = static_cast<std::uint16_t>(i * 257);
    stored[256 + i] = static_cast<std::uint16_t>(65535 - i * 257);
  }
  std::vector<std::uint16_t> same(256);
  // Channel 1 picks the reversed curve, so the result runs from 65535 down to 0.
  REQUIRE(GetSourceTransferCurve(stored, 8, 2, 1, 65536, same));
  CHECK(same[0] == 65535);
  CHECK(same[255] == 0);
  // Channels past the planes take the last one; a single curve serves every channel.
  std::vector<std::uint16_t> bytes(256);
  // Channel 7 of two planes falls back to plane 1, the reversed curve, and the scale of 256 brings
  // its first entry from 65535 to 255.
  REQUIRE(GetSourceTransferCurve(stored, 8, 2, 7, 256, bytes));
  CHECK(bytes[0] == 255);
  // Three planes are announced but only one curve is stored, so channel 2 reads that one: entry
  // 128 holds 32896, which is 128 * 257, and comes back as 128.
  REQUIRE(GetSourceTransferCurve(std::span(stored).first(256), 8, 3, 2, 256, bytes));
  CHECK(bytes[128] == 128);
  // Resampled to 1,024 entries: linear between the stored ones.
  std::vector<std::uint16_t> fine(1024);
  REQUIRE(GetSourceTransferCurve(std::span(stored).first(256), 8, 1, 0, 65536, fine));
  CHECK(fine[0] == 0);
  CHECK(fine[1023] == 65535);
  // Entry 512 falls at 512 * 255 / 1023, about 127.62 in the stored curve. Between 32639 and 32896
  // that is about 32799.53, which rounds to 32800.
  CHECK(fine[512] == static_cast<std::uint16_t>(257.0 * 512 * 255 / 1023 + 0.5));
  std::vector<std::uint16_t> one(1);
  // The step between entries divides by the entry count less one, which is zero for a single
  // entry; the call must still succeed.
  CHECK(GetSourceTransferCurve(std::span(stored).first(256), 8, 1, 0, 65536, one));
  // 300 entries are neither one curve of 256 nor a whole number of them, so the call is refused.
  CHECK_FALSE(GetSourceTransferCurve(std::span(stored).first(300), 8, 1, 0, 65536, fine));
}

TEST_CASE(
    "an image file is one reflective original the size of the image, without feeder or ranges") {
  ScratchFolder folder;
  const PsdFile psd(3, 40, 30, 8);
  const std::string path = folder.File("device.psd");
  WriteWholeFile(path, psd.bytes);
  SourceImageState source;
  REQUIRE(source.OpenSourceImageFile(path) == Status::Ok());

  const ScanAreaCapabilities& caps = source.Capabilities();
  CHECK(caps.reflectiveOffered);
  CHECK_FALSE(caps.transparencyOffered);
  CHECK(caps.holderKind == 0);
  CHECK(caps.holderFrames == 0);
  CHECK_FALSE(caps.perFramePreview);
  // The areas that are not offered carry the image's size as well, not zero.
  for (const DeviceArea& area : {caps.reflectiveArea, caps.transparencyArea, caps.holderArea}) {
    CHECK(area.width == source.Steps().fullWidth);
    CHECK(area.height == source.Steps().fullHeight);
  }
  // Keeps the comparisons above from passing on sizes that are all zero.
  CHECK(caps.reflectiveArea.width > 0);
  CHECK(caps.holderOffset.width == 0);
  CHECK(caps.holderOffset.height == 0);

  // No feeder: ejecting and loading do nothing and succeed, there is never paper.
  CHECK(source.AdfEjectSheet());
  CHECK(source.AdfLoadSheet(false));
  CHECK_FALSE(source.AdfHasPaper(0));
  CHECK_FALSE(source.Capabilities().feederHasPaper);

  // The ranges are read after this reset; they run from 0 to 32767, and a value's fraction is its
  // share of that span.
  source.ResetDeviceValueRanges();
  CHECK(source.ValueRange(0).maximum == 32767);
  CHECK(source.ValueRange(1).minimum == 0);
  CHECK(source.DeviceRangeFraction(32767) == doctest::Approx(1.0));
  CHECK(source.DeviceRangeFraction(0) == 0.0);
}

TEST_CASE("releasing a source that a whole-image pass replaced puts the saved settings back once") {
  SourceImageState source;
  FrameSettings selected{};
  FrameSettings head{};
  std::int16_t mode = 3;
  std::uint8_t negative = 1;
  // The release writes through these pointers into the locals above. The null entries are settings
  // this case leaves out, and the release has to pass over them.
  const ReplacedSourceTargets targets{&selected, &head,   nullptr, &negative,
                                      &mode,     nullptr, nullptr};

  source.ReleaseSourceImage(targets);  // nothing was replaced: nothing changes
  CHECK(mode == 3);

  // Each saved value differs from the one its target holds now, so a restore that was skipped
  // would show.
  ReplacedSourceBackup backup;
  backup.selectedFrame = FrameSettings{};
  backup.selectedFrame->outputWidth = 321;
  backup.listHead = FrameSettings{};
  backup.listHead->outputWidth = 654;
  backup.inputColourMode = 2;
  backup.negativeOriginal = 0;
  source.MarkSourceReplaced(backup);
  REQUIRE(source.SourceReplaced());
  source.ReleaseSourceImage(targets);
  CHECK(selected.outputWidth == 321);
  CHECK(head.outputWidth == 654);
  CHECK(mode == 2);
  CHECK(negative == 0);
  CHECK_FALSE(source.SourceReplaced());

  // Differs from the saved 2, so a second restore would be noticed.
  mode = 4;
  source.ReleaseSourceImage(targets);  // the mark is gone: a second release restores nothing
  CHECK(mode == 4);
}

namespace vq {

TEST_CASE("an opened file names the scanner its note records, the next file none") {
  // A one-pixel grey TIFF whose main directory carries the scanner's make and model codes.
  std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto u16 = [&](std::uint32_t v) {
    tiff.push_back(std::uint8_t(v));
    tiff.push_back(std::uint8_t(v >> 8));
  };
  const auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t value;
  };
  constexpr std::uint16_t kShort = 3, kLong = 4;
  // TIFF wants the entries of a directory in ascending tag order, and tag 273 holds the offset of
  // the pixel data, so adding an entry means moving that offset by 12 bytes.
  const std::vector<Entry> entries = {{256, kShort, 1},
                                      {257, kShort, 1},
                                      {258, kShort, 8},
                                      {259, kShort, 1},
                                      {262, kShort, 1},
                                      {273, kLong, 146},
                                      {277, kShort, 1},
                                      {278, kShort, 1},
                                      {279, kLong, 1},
                                      {kScannerDeviceKindTag, kLong, 25},
                                      {kScannerModelTag, kLong, 9000}};
  u16(static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    u16(e.tag);
    u16(e.type);
    u32(1);
    // The value field is always four bytes; a short fills the first two and the rest is padded
    // with zeros.
    if (e.type == kShort) {
      u16(e.value);
      u16(0);
    } else {
      u32(e.value);
    }
  }
  // A next-directory offset of zero ends the chain, so this directory is the only one.
  u32(0);
  // The header's 8 bytes, the count's 2, eleven entries of 12 and the closing 4 make 146, the
  // offset given for the strip. The pixel pushed next must land exactly there.
  REQUIRE(tiff.size() == 146);
  tiff.push_back(128);

  test::ScratchFolder folder;
  const std::string scanned = folder.File("scanned.tif");
  WriteWholeFile(scanned, tiff);
  SourceImageState source;
  REQUIRE(source.OpenSourceImageFile(scanned) == Status::Ok());
  CHECK(source.Scanner().present);
  CHECK(source.Scanner().deviceKind == 25);
  CHECK(source.Scanner().model == 9000);

  const PsdFile psd(3, 8, 8, 8);
  const std::string plain = folder.File("plain.psd");
  WriteWholeFile(plain, psd.bytes);
  // Opened over the first file with no release between, so anything left of the earlier scanner
  // note would show below.
  REQUIRE(source.OpenSourceImageFile(plain) == Status::Ok());
  CHECK_FALSE(source.Scanner().present);
  CHECK(source.Scanner().deviceKind == 0);
}

}  // namespace vq

TEST_CASE("a TIFF source's lines decoded among workers are the lines read one by one") {
  ScratchFolder folder;
  RowWorkers workers(3);
  for (const TiffCompression compression : {TiffCompression::None, TiffCompression::Lzw}) {
    for (const int depth : {8, 16}) {
      CAPTURE(static_cast<int>(compression));
      CAPTURE(depth);
      OutputImage image;
      image.width = 37;
      image.height = 301;
      image.bitsPerSample = depth;
      GradientRows rows(image);
      // The name depends on the depth alone, so the LZW pass writes over the uncompressed files;
      // the sources that opened them are out of scope by then.
      const std::string path = folder.File("lines" + std::to_string(depth) + ".tif");
      REQUIRE(MakeTiffWriter(compression)->Write(path, image, rows) == Status::Ok());
      SourceImageState source;
      REQUIRE(source.OpenSourceImageFile(path) == Status::Ok());
      // From a column inside, in reads that start and end inside strips; grey mixed from
      // the colour planes is read line by line.
      constexpr std::int32_t kLeft = 5, kWidth = 30, kLines = 97;
      const bool deep = depth == 16;
      const std::size_t lineBytes = 3 * kWidth * (deep ? 2 : 1);
      // This order is not its own inverse, so the two roads would differ if one of them applied it
      // the other way round.
      const int planes[] = {2, 0, 1};
      for (const bool grey : {false, true}) {
        CAPTURE(grey);
        const auto serial = source.OpenLineReader({}), shared = source.OpenLineReader({});
        serial->DeliverGreyFromRgb(grey);
        shared->DeliverGreyFromRgb(grey);
        // Counted in 16-bit units so that deep samples are aligned: 180 bytes by 97 lines is 8730
        // units, and 90 bytes by 97 lines is 4365.
        std::vector<std::uint16_t> one(lineBytes * kLines / 2), many(one.size());
        const auto bytes = [](std::vector<std::uint16_t>& v) {
          return std::span(reinterpret_cast<std::uint8_t*>(v.data()), v.size() * 2);
        };
        const auto height = static_cast<std::int32_t>(image.height);
        // Lines count from 1. The 301 lines are read from 1, 98, 195 and 292, the last time only
        // 10 of them.
        for (std::int32_t line = 1; line <= height; line += kLines) {
          const std::int32_t count = std::min(kLines, height + 1 - line);
          REQUIRE(serial->ReadLines(line, count, kLeft, planes, kWidth, deep, bytes(one), nullptr));
          REQUIRE(
              shared->ReadLines(line, count, kLeft, planes, kWidth, deep, bytes(many), &workers));
          // Comparing the whole buffers is right even after a short read, because what lies past
          // it comes from earlier reads that already matched, or is still zero in both.
          CHECK(one == many);
        }
        // A line beyond the image fails on both roads.
        CHECK_FALSE(
            shared->ReadLines(height - 1, 3, kLeft, planes, kWidth, deep, bytes(many), &workers));
      }
    }
  }
}
