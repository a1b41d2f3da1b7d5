// Writes the starting inputs of every fuzz target: small valid files of each kind, made
// by the same code the tests use, into <folder>/<target>/. Usage: fuzz_seeds <folder>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "color/colour_service.h"
#include "color/proof_profile_manager.h"
#include "color/memory_profiles.h"
#include "colorcorrect/selective_colour_presets.h"
#include "core/file_handle.h"
#include "core/resource_file.h"
#include "core/string_list.h"
#include "dust/descratch_presets.h"
#include "dust/descratch_params.h"
#include "formats/exif_metadata.h"
#include "formats/image_resources.h"
#include "formats/image_writer.h"
#include "formats/output_options.h"
#include "formats/sample_images.h"
#include "formats/scanner_note.h"
#include "lighttable/thumbnail_cache.h"
#include "pipeline/frame_list.h"
#include "pipeline/large_preview_cache.h"
#include "pipeline/prescan_cache.h"
#include "pipeline/settings_sets.h"
#include "tone/tone_curves.h"
#include "pipeline/tone_fixture.h"
#include "prefs/application_defaults.h"
#include "prefs/option_presets.h"
#include "prefs/options_document.h"
#include "prefs/options_record.h"
#include "prefs/option_table.h"
#include "prefs/xml_document.h"
#include "raw/camera_profile_files.h"
#include "raw/develop_settings_record.h"
#include "jobs/job_file.h"
#include "jobs/hotfolder/hot_folder_records.h"
#include "lighttable/album_file.h"
#include "lighttable/light_table_records.h"
#include "print/layout_undo_record.h"
#include "raw/dng_fixture.h"
#include "retouch/clone_strokes.h"
#include "retouch/region_record.h"
#include "raw/raw_cache_file.h"
#include "tone/film_profile.h"
#include "tone/grey_settings.h"

namespace vq::fuzz {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Ties a target to its folder under the root and writes seeds into it. Writers that return bytes
// go through Add, while writers that need a file name get a path from File. Whatever is left in
// the folder counts as a seed, so intermediate files have to be removed again.
class SeedFolder {
 public:
  SeedFolder(const fs::path& root, const std::string& target) : path_(root / target) {
    // This overload throws when the folder cannot be made, which ends the run instead of writing
    // an incomplete set of seeds.
    fs::create_directories(path_);
  }
  void Add(const std::string& name, const Bytes& bytes) const {
    test::WriteBytes(path_ / name, bytes);
  }
  // The bytes behind a one-byte choice of reader.
  void Add(const std::string& name, std::uint8_t choice, const Bytes& bytes) const {
    // The choice becomes the first byte of the file: choice 2 with the bytes 9 and 8 is stored as
    // 2, 9, 8.
    Bytes withChoice{choice};
    withChoice.insert(withChoice.end(), bytes.begin(), bytes.end());
    Add(name, withChoice);
  }
  [[nodiscard]] fs::path File(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// For writers that can only write to a file: the result is made in the seed folder, taken into
// memory and deleted, so that the bare file does not stay there as a seed of its own.
Bytes ReadAndRemove(const fs::path& file) {
  Bytes bytes = test::ReadBytes(file);
  fs::remove(file);
  return bytes;
}

// Builds a small EXIF segment: the six-byte "Exif" signature, then the tag block. ExifSeeds cuts
// the same six bytes off again to get the bare block.
Bytes ExifSegment() {
  ExifMetadata exif;
  (void)exif.SetStringTag(kImageDescriptionTag, "a described picture");
  const std::uint16_t orientation = 6;
  (void)exif.AddExifTag(ExifDirectory::Main, kOrientationTag, TiffFieldType::Short, 1,
                        {reinterpret_cast<const std::uint8_t*>(&orientation), 2});
  // A rational is two 32-bit numbers, numerator first, so this is 1/125; the count passed is 1
  // although the value takes eight bytes.
  const std::uint32_t exposure[2] = {1, 125};
  (void)exif.AddExifTag(ExifDirectory::Exif, 33434, TiffFieldType::Rational, 1,
                        {reinterpret_cast<const std::uint8_t*>(exposure), sizeof exposure});
  Bytes segment = {'E', 'x', 'i', 'f', 0, 0};
  const Bytes block = exif.SerializeTagDirectory(false).bytes;
  segment.insert(segment.end(), block.begin(), block.end());
  return segment;
}

// A picture with EXIF, IPTC and ICC data, as our own writers store them.
void WriteWithMetadata(ImageWriter& writer, const fs::path& file, const Bytes& profile,
                       OutputColour colour, int bits) {
  ExifMetadata exif;
  // The tags are taken over by parsing the finished segment, so both the reading and the writing
  // side of ExifMetadata take part in the result.
  const Bytes segment = ExifSegment();
  (void)exif.ReadExifSegment(segment);
  OutputImage image;
  image.width = 13;
  image.height = 7;
  image.colour = colour;
  image.bitsPerSample = bits;
  image.icc = profile;
  // The image holds only a pointer, so exif has to live until Write has returned.
  image.exif = &exif;
  // One IPTC data set: the marker 0x1C, record 2, data set 5, the length 5 with its high byte
  // first, then the five letters of the text.
  image.iptc = {0x1C, 2, 5, 0, 5, 'T', 'i', 't', 'l', 'e'};
  // RowBytes is asked for only now that width, colour and depth are set.
  Bytes pixels(image.RowBytes() * image.height);
  // The product is cut to a byte, so the pattern wraps: byte 19 is 247 and byte 20 is 260 - 256 =
  // 4.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 13);
  MemoryRowSource source(pixels, image.RowBytes());
  (void)writer.Write(file, image, source);
}

// Each file takes a different way through the reader: strips and tiles, two compressions, both
// byte orders, separate planes, a palette, and depths of 1, 8 or 16 bits. The last two come from
// the program's own writer, the others from the test writer.
void TiffSeeds(const SeedFolder& seeds, const Bytes& profile) {
  test::WriteTiff(seeds.File("lzw.tif"),
                  {.width = 24, .height = 12, .compression = COMPRESSION_LZW, .rowsPerStrip = 4});
  test::WriteTiff(seeds.File("tiles16.tif"), {.width = 20,
                                              .height = 20,
                                              .bits = 16,
                                              .tiled = true,
                                              .compression = COMPRESSION_ADOBE_DEFLATE});
  test::WriteTiff(seeds.File("grey-big-endian.tif"), {.width = 16,
                                                      .height = 9,
                                                      .samples = 1,
                                                      .photometric = PHOTOMETRIC_MINISBLACK,
                                                      .bigEndian = true});
  // Four samples with one of them declared extra leave three for colour; each sample lies in a
  // plane of its own.
  test::WriteTiff(seeds.File("planar-alpha.tif"), {.width = 12,
                                                   .height = 8,
                                                   .samples = 4,
                                                   .separate = true,
                                                   .extraSamples = 1,
                                                   .transferCurve = true});
  test::WriteTiff(seeds.File("palette.tif"),
                  {.width = 10, .height = 6, .samples = 1, .photometric = PHOTOMETRIC_PALETTE});
  // At one bit a pixel, 19 pixels need three bytes a row, of which the last five bits are padding.
  // In this photometric a 0 bit is white.
  test::WriteTiff(
      seeds.File("one-bit.tif"),
      {.width = 19, .height = 5, .bits = 1, .samples = 1, .photometric = PHOTOMETRIC_MINISWHITE});
  test::WriteTiff(seeds.File("cmyk-icc.tif"),
                  {.width = 8, .height = 8, .samples = 4, .photometric = PHOTOMETRIC_SEPARATED},
                  profile);
  WriteWithMetadata(*MakeTiffWriter(TiffCompression::Deflate), seeds.File("metadata16.tif"),
                    profile, OutputColour::Rgb, 16);
  // One bit a pixel over a width of 13, again no whole number of bytes, and an empty profile.
  WriteWithMetadata(*MakeTiffWriter(), seeds.File("line-art.tif"), {}, OutputColour::Grey, 1);
}

// Two image resources in a row, so that a reader has to step from the end of the first to the
// start of the second. The IPTC data in the first holds two data sets, "Title" and "cap", which
// asks for the same stepping one level down.
Bytes IptcResourceBlock() {
  const Bytes iptc = {0x1C, 2, 5, 0, 5, 'T', 'i', 't', 'l', 'e', 0x1C, 2, 120, 0, 3, 'c', 'a', 'p'};
  Bytes block = test::PsdResource(kIptcResource, iptc, "iptc");
  const Bytes resolution(16, 1);
  const Bytes more = test::PsdResource(kResolutionInfoResource, resolution);
  block.insert(block.end(), more.begin(), more.end());
  return block;
}

// An EXIF segment whose next directory names a preview, as cameras write one.
Bytes ExifSegmentWithPreview(const Bytes& preview) {
  ExifMetadata exif;
  const std::uint16_t orientation = 8;
  (void)exif.AddExifTag(ExifDirectory::Main, kOrientationTag, TiffFieldType::Short, 1,
                        {reinterpret_cast<const std::uint8_t*>(&orientation), 2});
  const SerializedTagDirectory main = exif.SerializeTagDirectory(false);
  Bytes tiff = main.bytes;
  // Numbers go in low byte first, so this only fits a little-endian tag block; the bytes spelled
  // out below follow the same order.
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) tiff[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  // The block grows by four bytes before put32 writes, since put32 only overwrites bytes that
  // exist.
  const auto add32 = [&](std::uint32_t value) {
    tiff.resize(tiff.size() + 4);
    put32(tiff.size() - 4, value);
  };
  // Offsets count from the start of the tag block, not of the segment. That is why the signature
  // is put in front only at the end, when all offsets are settled.
  const auto next = static_cast<std::uint32_t>(tiff.size());
  // The first directory's link to a following one is overwritten with the place where the new
  // directory is about to be appended.
  put32(main.nextDirectoryLink, next);
  // Two entries follow. The first is spelled out up to its value: tag 0x0201, type 4 for a 32-bit
  // number, count 1.
  tiff.insert(tiff.end(), {2, 0, 0x01, 0x02, 4, 0, 1, 0, 0, 0});
  // The value is where the preview starts, just behind this directory: 2 bytes of count, two
  // entries of 12 and a 4-byte link make 30. With the directory at 100 the preview lies at 130.
  // Another entry would move it by 12.
  add32(next + 30);
  tiff.insert(tiff.end(), {0x02, 0x02, 4, 0, 1, 0, 0, 0});
  add32(static_cast<std::uint32_t>(preview.size()));
  // A link of zero ends the chain of directories.
  add32(0);
  tiff.insert(tiff.end(), preview.begin(), preview.end());
  Bytes segment = {'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  return segment;
}

// Builds JPEG files with metadata markers and others that differ in coding, components and depth.
// TurnSeeds later reads this whole folder, so each file added here also yields four seeds there.
void JpegSeeds(const SeedFolder& seeds, const Bytes& profile) {
  std::vector<test::JpegMarkerBlock> markers = {{0xE1, ExifSegment()}};
  // The signature ends in a zero; the two ones after it say that this is chunk 1 of 1, so the
  // profile has to fit into a single marker.
  Bytes icc = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
  icc.insert(icc.end(), profile.begin(), profile.end());
  markers.push_back({0xE2, icc});
  // The signature with its closing zero comes first, and the resource blocks follow directly
  // behind it.
  Bytes app13 = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0};
  const Bytes resources = IptcResourceBlock();
  app13.insert(app13.end(), resources.begin(), resources.end());
  markers.push_back({0xED, app13});
  test::WriteJpeg8(seeds.File("metadata.jpg"), 24, 16, 3, false, markers);
  // A helper file only: ReadAndRemove below takes its bytes for the preview inside
  // camera-preview.jpg and deletes it, before TurnSeeds could pick it up.
  test::WriteJpeg8(seeds.File("preview.tmp"), 16, 12, 3, false);
  const std::vector<test::JpegMarkerBlock> camera = {
      {0xE1, ExifSegmentWithPreview(ReadAndRemove(seeds.File("preview.tmp")))}};
  test::WriteJpeg8(seeds.File("camera-preview.jpg"), 40, 30, 3, false, camera);
  test::WriteJpeg8(seeds.File("progressive.jpg"), 24, 16, 3, true);
  // Neither 17 nor 9 is a multiple of 8, so the blocks at the right and lower edges are only
  // partly covered by the picture.
  test::WriteJpeg8(seeds.File("grey.jpg"), 17, 9, 1, false);
  test::WriteJpeg12(seeds.File("twelve-bit.jpg"), 16, 16, 3);
  WriteWithMetadata(*MakeJpegWriter({.progressive = true}), seeds.File("our-own.jpg"), profile,
                    OutputColour::Rgb, 8);
}

// One file has run-length coded rows and image resources, the other a single channel of 16 bits
// without resources.
void PsdSeeds(const SeedFolder& seeds) {
  seeds.Add("rle.psd",
            test::BuildPsd(
                {.width = 20, .height = 8, .runLength = true, .resources = IptcResourceBlock()}));
  seeds.Add("deep.psd", test::BuildPsd({.width = 9, .height = 5, .channels = 1, .depth = 16}));
}

void PhotoCdSeeds(const SeedFolder& seeds) {
  // Luma rows in pairs and their shared chroma rows: the smallest resolution alone, as a
  // short file fuzzes fast, and the file of all three.
  struct Pack {
    const char* name;
    std::size_t offset, width, height;
  };
  for (const Pack& pack :
       {Pack{"base16.pcd", 0x2000, 192, 128}, Pack{"base.pcd", 0x30000, 768, 512}}) {
    // Full luma plus two chroma planes at a quarter of its size make one and a half bytes a pixel:
    // 192 x 128 x 3 / 2 = 36864 bytes after the offset of 8192, so 45056 in all. The fill 0x80 is
    // the middle of the byte range.
    Bytes file(pack.offset + pack.width * pack.height * 3 / 2, 0x80);
    // The signature sits at a fixed place that both files are long enough to contain.
    std::memcpy(file.data() + 0x800, "PCD_IPI", 7);
    seeds.Add(pack.name, file);
  }
}

void CameraRawSeeds(const SeedFolder& seeds) {
  test::TestDng mosaic = test::PatchMosaic();
  seeds.Add("mosaic.dng", test::WriteTestDng(mosaic));
  // The same object is changed and written again, so this file keeps the content of mosaic.dng and
  // differs only in coding, tiling and byte order. A setting made above this line reaches both
  // seeds.
  mosaic.coding = test::TestCoding::LosslessJpeg;
  mosaic.tileWidth = 8;
  mosaic.tileHeight = 8;
  mosaic.jpegComponents = 2;
  mosaic.bigEndian = true;
  seeds.Add("lossless-tiles.dng", test::WriteTestDng(mosaic));
  test::TestDng linear = test::GradientLinear(9, 7, 12);
  linear.rowsPerStrip = 3;
  linear.rawTags = {test::Longs(50829, {1, 1, 6, 8}), test::Shorts(50712, {0, 10, 20, 30}),
                    test::Shorts(50713, {2, 2}),
                    test::Shorts(50714, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})};
  seeds.Add("linear.dng", test::WriteTestDng(linear));

  test::TestDng deflated = test::GradientLinear(21, 13, 16);
  deflated.coding = test::TestCoding::Deflate;
  deflated.predictor = 34892;
  deflated.tileWidth = 16;
  deflated.tileHeight = 8;
  seeds.Add("deflate-tiles.dng", test::WriteTestDng(deflated));
  test::TestDng floating = test::GradientLinear(9, 7, 16);
  floating.floatingPoint = true;
  floating.bits = 24;
  floating.coding = test::TestCoding::Deflate;
  floating.predictor = 34894;
  // The float samples get the same number as the integer samples the gradient came with, whose
  // count fits the picture's size.
  floating.floatSamples.resize(floating.samples.size());
  // The values run from 0 to 1 in steps of a sixteenth: index 16 gives 1.0 and index 17 starts
  // again at 0. Sixteenths need few bits, so they survive the shorter 24-bit format exactly.
  for (std::size_t i = 0; i < floating.floatSamples.size(); ++i)
    floating.floatSamples[i] = static_cast<float>(i % 17) / 16.0f;
  seeds.Add("float24.dng", test::WriteTestDng(floating));
  test::TestDng lossy = test::GradientLinear(16, 16, 8);
  lossy.coding = test::TestCoding::LossyJpeg;
  lossy.jpegQuality = 90;
  seeds.Add("lossy.dng", test::WriteTestDng(lossy));
}

// The codes a scanner of the family writes as private tags of the main directory.
Bytes ScannerNoteBlock() {
  // The result is the bare tag block without the "Exif" signature, which is why ExifSeeds files it
  // under the same choice as its stripped segment.
  ExifMetadata exif;
  const std::uint32_t kind = 3;
  const double model = 17;
  (void)exif.AddExifTag(ExifDirectory::Main, kScannerDeviceKindTag, TiffFieldType::Long, 1,
                        {reinterpret_cast<const std::uint8_t*>(&kind), sizeof kind});
  (void)exif.AddExifTag(ExifDirectory::Main, kScannerModelTag, TiffFieldType::Double, 1,
                        {reinterpret_cast<const std::uint8_t*>(&model), sizeof model});
  return exif.SerializeTagDirectory(false).bytes;
}

// The number in front of each seed picks the reader: 0 gets the segment with its signature, 1 and
// 2 get tag blocks without it, and 3 gets image resources. The fuzz target has to read the numbers
// the same way.
void ExifSeeds(const SeedFolder& seeds) {
  seeds.Add("scanner-note", 1, ScannerNoteBlock());
  const Bytes segment = ExifSegment();
  seeds.Add("segment", 0, segment);
  seeds.Add("tiff-block", 1, Bytes(segment.begin() + 6, segment.end()));
  seeds.Add("tiff-stream", 2, Bytes(segment.begin() + 6, segment.end()));
  seeds.Add("resources", 3, IptcResourceBlock());
}

// A store file in the targets' own form: the count of directory entries, the entries, then
// the file from the end of the directory on. `fill` adds the records.
Bytes StoreInput(const fs::path& path, std::size_t entries,
                 const std::function<void(ResourceFile)>& fill) {
  {
    // The inner block closes the store before its file is read back below; the file must not be
    // read or removed while the store still holds it.
    const UniqueResourceFile store(OpenOrCreateFile(path.c_str()), StoreKind::Own);
    fill(store.Get());
  }
  const Bytes file = ReadAndRemove(path);
  // The count has to fit into one byte and cover all entries that `fill` makes, because directory
  // entries beyond it are not carried over.
  Bytes input{static_cast<std::uint8_t>(entries)};
  // This is the reverse of StoreFileOfInput: only the first entries are kept, the rest of the
  // directory is skipped, and the record area follows. Unfolding puts zeros where the skipped part
  // was.
  input.insert(input.end(), file.begin(), file.begin() + entries * sizeof(StoreDirEntry));
  input.insert(input.end(), file.begin() + kStoreDirectoryBytes, file.end());
  return input;
}

void StoreSeeds(const SeedFolder& seeds) {
  // Three records are added and four entries kept, so one spare entry goes along.
  seeds.Add("store", StoreInput(seeds.File("made.prf"), 4, [](ResourceFile store) {
              const std::uint8_t record[24] = {9, 8, 7};
              (void)AddRecord(store, MakeFourCC("Frame"), kFirstRecordId, record, sizeof record,
                              "first");
              (void)AddRecord(store, MakeFourCC("DPOS"), 200, record, 8, "");
              // Passing null starts a list; the returned head has to be kept, since writing and
              // freeing both begin from it.
              StringList* list = AppendStringListNode(nullptr, "one");
              list = AppendStringListNode(list, "two");
              (void)WriteStringList(store, kFirstRecordId, list, "names");
              // The list belongs to this function and is freed once it has been written.
              FreeStringList(&list);
            }));
}

// A chosen store with two frame sets, one named as a set the preferences hold, and a preset.
void ImportSeeds(const SeedFolder& seeds) {
  // The count of 3 matches the records exactly. Both frame sets hold the same bytes and differ
  // only in id and name, so a fourth record would need a higher count here.
  seeds.Add("chosen", StoreInput(seeds.File("chosen.prf"), 3, [](ResourceFile store) {
              FrameList list;
              list.AppendFrameCopy(test::NeutralFrame(16, FrameColorMode::Color));
              const Bytes set = BuildFrameSetData(list);
              const auto size = static_cast<std::uint32_t>(set.size());
              (void)AddRecord(store, MakeFourCC("FRsA"), kFirstRecordId, set.data(), size,
                              "portraits");
              (void)AddRecord(store, MakeFourCC("FRsA"), kFirstRecordId + 1, set.data(), size,
                              "landscapes");
              // The matrix starts at zero and gets a single value, so the preset is not a neutral
              // one.
              TwelveColourMatrix matrix{};
              matrix[5] = 30;
              const ColourPresetRecord preset = MakeTwelveColourPreset(matrix);
              (void)AddRecord(store, kTwelveColourPresetType, kFirstRecordId, &preset,
                              sizeof preset, "skin");
            }));
}

void XmlSeeds(const SeedFolder& seeds) {
  auto options = std::make_unique<OptionsRecord>();
  ApplyBuiltInDefaults(*options);
  PrefXmlDocument document;
  (void)WritePreferencesDocument(document, options.get());
  // A default DocumentTime is passed and no clock is read here, so the time of the run does not
  // enter the seed.
  const std::string text = document.Serialize(DocumentTime{});
  seeds.Add("options.xpf", Bytes(text.begin(), text.end()));
  // Small enough to mutate quickly, yet with a declaration, nesting, an attribute and an escaped
  // ampersand.
  const std::string small =
      "<?xml version=\"1.0\"?>\n<HotFolders>\n  <Folder Name=\"in &amp; out\">\n    "
      "<Path>C:\\in</Path>\n"
      "    <Count>3</Count>\n  </Folder>\n</HotFolders>\n";
  seeds.Add("small.xml", Bytes(small.begin(), small.end()));
}

void FrameSeeds(const SeedFolder& seeds) {
  // The seed is the memory image of the structure, so it follows the structure's present layout;
  // after a change to FrameSettings the seeds have to be made anew.
  const FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&frame);
  seeds.Add("frame", Bytes(bytes, bytes + sizeof frame));
  FrameList list;
  list.AppendFrameCopy(frame);
  seeds.Add("frame-set", BuildFrameSetData(list));
}

// Returns the bytes of a Lab profile built in memory, or none when a step fails. The caller goes
// on with an empty profile in that case, so the seeds that embed it are still written.
Bytes MemoryProfileBytes() {
  LoadColorSystem();
  const UniqueProfile owner = BuildLabProfile();
  if (owner == nullptr) return {};
  ProfileHandle lab = owner.get();
  std::uint32_t size = 0;
  // The first call, without a buffer, only asks for the size; the second fills a buffer of that
  // size.
  if (!GetProfileFromHandle(lab, nullptr, &size)) return {};
  Bytes bytes(size);
  if (!GetProfileFromHandle(lab, bytes.data(), &size)) return {};
  return bytes;
}

void TableSeeds(const SeedFolder& seeds) {
  // The names count up from 0, so kCamera is 5 and kLargePrescan 9. A name put in the middle would
  // shift those after it and change the leading byte of their seeds, which the target goes by.
  enum : std::uint8_t {
    kCalibration,
    kOutput,
    kSeparation,
    kFilm,
    kFilmResource,
    kCamera,
    kGrad,
    kRawCache,
    kPrescan,
    kLargePrescan
  };
  const Bytes calibrationHead = {'I', 'I', 1, 0, 9, 0, 0, 0, 88, 0, 0, 0, 0, 1, 0, 0};
  seeds.Add("calibration", kCalibration, calibrationHead);
  seeds.Add("output-tables", kOutput, Bytes{0, 1, 1, 0, 5, 5, 5, 5});
  seeds.Add("separation", kSeparation, Bytes(600, 3));
  const auto film = MakeLinearFilmProfile(3, 4000);
  if (film) seeds.Add("film", kFilm, SerializeFilmProfile(*film));
  const std::string camera = FormatCameraProfile({"Maker", "Model X", {}});
  seeds.Add("camera-profile", kCamera, Bytes(camera.begin(), camera.end()));
  seeds.Add("grad", kGrad, Bytes(4 * kGradChannelBlockSize + 64, 0));

  RawImage image;
  image.width = 3;
  image.height = 2;
  // Three values for each of 3 x 2 pixels make 18.
  image.rgb.assign(18, 4000);
  const fs::path cache = seeds.File("raw.cache");
  // The file is read back only after a successful write, and then removed, so no cache without a
  // choice byte stays in the folder.
  if (WriteRawCacheFile(cache, image, false, 100, 200))
    seeds.Add("raw-cache", kRawCache, ReadAndRemove(cache));
  PrescanCacheHeader header;
  header.width = 4;
  header.height = 3;
  const fs::path prescan = seeds.File("prescan.cache");
  // 4 x 3 pixels of three samples give 36 values, matching the header; a change to the size has to
  // change this count too.
  if (WritePrescanCache16(prescan, header, std::vector<std::uint16_t>(36, 999))) {
    seeds.Add("prescan-cache", kPrescan, ReadAndRemove(prescan));
  }
  // A header with no rows behind it, the shortest form of this file; the next seed has the rows as
  // well.
  seeds.Add("large-prescan", kLargePrescan, EncodeLargeCacheHeader({.width = 2, .height = 2}));
  const LargeCacheHeader large{.width = 6, .height = 4, .area = RectD{0.5, 0.25, 2, 1}};
  const fs::path largeCache = seeds.File("large.cache");
  {
    LargePreviewCacheWriter writer;
    const std::vector<std::uint16_t> rows(3 * 6 * 4, 1234);
    // The conditions run in order: the header is opened, all four rows of 6 x 3 samples are
    // appended and the file is finished before it is read back. A failure at any step leaves the
    // seed out.
    if (writer.Open(largeCache, large) && writer.AppendRows(rows, 4) && writer.Finish())
      seeds.Add("large-prescan-rows", kLargePrescan, ReadAndRemove(largeCache));
  }
}

// Every JPEG seed under each of the four turns.
void TurnSeeds(const SeedFolder& seeds, const fs::path& jpegSeeds) {
  // Walks whatever the JPEG folder holds, so JpegSeeds must have filled it first. The turn is the
  // leading byte and part of the name: grey.jpg becomes grey-0 to grey-3.
  for (const auto& entry : fs::directory_iterator(jpegSeeds)) {
    const Bytes bytes = test::ReadBytes(entry.path());
    for (std::uint8_t turn = 0; turn < 4; ++turn)
      seeds.Add(entry.path().stem().string() + "-" + std::to_string(turn), turn, bytes);
  }
}

void StoredRecordSeeds(const SeedFolder& seeds) {
  enum : std::uint8_t { kDevelop, kWriterOptions };
  DevelopSettingsRecord record{};
  record.version = kDevelopSettingsRecordVersion;
  record.settings = DefaultRawDevelopSettings();
  record.settings.exposure = 0.5f;
  record.settings.curve = {0.02f, 0.05f, 10, -10};
  record.exposure = 25;
  record.secondExposure = -40;
  std::strcpy(record.make, "Maker");
  // The pointer looks into the record itself, so the second seed below sees the changes made after
  // the first was stored, and keeps all other settings.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  seeds.Add("develop", kDevelop, Bytes(bytes, bytes + sizeof record));
  record.settings.whiteBalanceMode = WhiteBalanceMode::Picked;
  record.settings.pickedMultipliers[0] = 2.0f;
  seeds.Add("develop-picked", kDevelop, Bytes(bytes, bytes + sizeof record));
  const JpegOptions jpeg{.quality = 70, .progressive = 1};
  const auto* jpegBytes = reinterpret_cast<const std::uint8_t*>(&jpeg);
  // Both kinds of writer options share one choice byte; only the bytes behind it differ.
  seeds.Add("jpeg-options", kWriterOptions, Bytes(jpegBytes, jpegBytes + sizeof jpeg));
  const Jpeg2000Options j2k{};
  const auto* j2kBytes = reinterpret_cast<const std::uint8_t*>(&j2k);
  seeds.Add("jpeg2000-options", kWriterOptions, Bytes(j2kBytes, j2kBytes + sizeof j2k));
}

void PresetSeeds(const SeedFolder& seeds) {
  enum : std::uint8_t { kGrey, kColour, kOption };
  // One seed for each mode. Both matrices are filled in either case, so the one the mode does not
  // name holds values too.
  for (const GreyConversionMode mode :
       {GreyConversionMode::SixColour, GreyConversionMode::TwelveSector}) {
    GreyLightnessDefaults grey = DefaultGreyLightness();
    // The mode is stored as the version number, which also gives the seed its name below.
    grey.version = static_cast<std::int32_t>(mode);
    SixColourMatrix six{};
    six[1] = 40;
    six[8] = -25;
    WriteSixColourMatrix(grey, six);
    TwelveSectorMatrix twelve{};
    twelve[3] = 60;
    twelve[40] = -80;
    WriteTwelveSectorMatrix(grey, twelve);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&grey);
    seeds.Add("grey-" + std::to_string(grey.version), kGrey, Bytes(bytes, bytes + sizeof grey));
  }
  TwelveColourMatrix matrix{};
  // The arithmetic is unsigned and wraps, but the cast to 16 bits brings the negative values back:
  // index 0 gives -50, index 7 gives -29 and index 21 gives 13. Entries between the steps of seven
  // stay zero.
  for (std::size_t i = 0; i < matrix.size(); i += 7)
    matrix[i] = static_cast<std::int16_t>(i * 3 - 50);
  const ColourPresetRecord colour = MakeTwelveColourPreset(matrix);
  const auto* colourBytes = reinterpret_cast<const std::uint8_t*>(&colour);
  seeds.Add("colour", kColour, Bytes(colourBytes, colourBytes + sizeof colour));

  const fs::path path = seeds.File("options.prf");
  {
    const UniqueResourceFile store(OpenOrCreateFile(path.c_str()), StoreKind::Own);
    auto options = std::make_unique<OptionsRecord>();
    ApplyBuiltInDefaults(*options);
    // The preset can only be saved into a store, so a temporary one is made and the bare record
    // read out of it. An id that is not positive counts as a failure and gives no seed.
    const std::int32_t id =
        SaveOptionPreset(store.Get(), "preset", *options, MonitorColourMode::None, 0);
    std::uint32_t size = 0;
    Bytes record;
    if (id > 0 && GetRecordSize(store.Get(), kOptionPresetRecordType, id, &size)) {
      record.resize(size);
      if (ReadRecord(store.Get(), kOptionPresetRecordType, id, record.data(), size))
        seeds.Add("option", kOption, record);
    }
  }
  // The store is closed by the end of the block above before its file goes.
  fs::remove(path);
}

// A cache file with two rows, one of them a real thumbnail; and an empty one.
void ThumbnailCacheSeeds(const SeedFolder& seeds) {
  // The lock has to exist before the first cache call and is deleted after the last one.
  InitThumbnailCacheLock();
  const fs::path folder = seeds.File("folder");
  fs::create_directories(folder);
  const fs::path image = folder / "a.jpg";
  test::WriteJpeg8(image, 40, 30, 3, false);
  ThumbnailPixels pixels;
  pixels.width = 40;
  pixels.height = 30;
  for (int i = 0; i < 40 * 30; ++i) pixels.pixels.push_back(static_cast<std::uint32_t>(i * 2713));
  WriteCachedThumbnail(image.string(), pixels, 6);
  // The copy lies in the same folder as a.jpg, so both thumbnails end up in the one cache file
  // that is read back below.
  fs::copy_file(image, folder / "b.jpg");
  WriteCachedThumbnail((folder / "b.jpg").string(), pixels, 1);
  seeds.Add("two_rows.thdb", ReadAndRemove(folder / kThumbnailCacheFileName));
  seeds.Add("empty.thdb", Bytes{});
  // The pictures and their folder were only needed to make the cache; left in place, they would
  // lie among the seeds.
  fs::remove_all(folder);
  DeleteThumbnailCacheLock();
}

// The later files, each from its own writer: a job with no entries, an album of two
// pictures, a region and a stroke list, the layout's undo records, a curve file.
void JobSeeds(const SeedFolder& seeds) {
  const auto job = SerializeJobFile(JobDescription{}, {});
  if (job) seeds.Add("empty.qzj", job.Value());
  seeds.Add("empty.ipt", Bytes{0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04});
}

void LightTableSeeds(const SeedFolder& seeds) {
  // Only the paths are set; all other fields keep their defaults.
  std::vector<LightTableEntry> entries(2);
  (void)SetTextField(entries[0].path, "C:\\Pictures\\a.jpg");
  (void)SetTextField(entries[1].path, "C:\\Pictures\\b.jpg");
  seeds.Add("two.alb", EncodeLightTableFile(entries));
}

void RetouchSeeds(const SeedFolder& seeds) {
  const IntRect rect{2, 3, 40, 30};
  // The same rectangle serves as region and as reference, so the region fills its reference
  // exactly.
  seeds.Add("rect.rgn", EncodeRegionRecord(Region::FromRect(rect), rect));
  // A list without strokes gives the shortest record the packer writes.
  seeds.Add("strokes.pclf", PackCloneStrokes(CloneStrokeList{}));
}

void PrintUndoSeeds(const SeedFolder& seeds) {
  LayoutSnapshot layout;
  layout.versionText = "1.0";
  layout.items.emplace_back();
  // The layout writer can decline and then gives no seed, while the page list writer returns its
  // bytes directly.
  if (const auto bytes = WriteLayoutSnapshot(layout)) seeds.Add("one_item.pdur", *bytes);
  PageListSnapshot pages;
  pages.guides.emplace_back();
  seeds.Add("one_guide.pdur", WritePageListSnapshot(pages));
}

void ToolFileSeeds(const SeedFolder& seeds) {
  seeds.Add("line.acv", Bytes{0, 4, 0, 1, 0, 2, 0, 0, 0, 0, 0, 255, 0, 255});
}

// Two hot folders as the companion hands them over: one watched with an archive, one that
// writes JPEG into its own input folder.
void HotFolderSeeds(const SeedFolder& seeds) {
  // Starting from zeros leaves unset names empty and all text fields terminated.
  HotFolderRecord records[2]{};
  std::strcpy(records[0].name, "scans.tif");
  records[0].isActive = 1;
  std::strcpy(records[0].inputFolder, "C:\\In");
  std::strcpy(records[0].outputFolder, "C:\\Out\\");
  std::strcpy(records[0].archiveFolder, "C:\\Archive");
  records[0].cropToScanFrame = 1;
  // The second record begins as a copy, so only its differences are set below; changes to the
  // first must come before this line.
  records[1] = records[0];
  // The shorter path leaves a stray character of the old one behind the terminator, so a reader
  // has to stop at the first zero.
  std::strcpy(records[1].outputFolder, "C:\\In");
  records[1].archiveFolder[0] = 0;
  records[1].outputFormat = 1;
  records[1].jpegQuality = 80;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(records);
  // Both records go into one seed back to back, with no count in front.
  seeds.Add("two.hot", Bytes(bytes, bytes + sizeof records));
}

// A reference file of every patch, with XYZ and Lab values.
void It8ReferenceSeeds(const SeedFolder& seeds) {
  std::string text =
      "R05\r\nORIGINATOR \"seed\"\r\nMATERIAL \"Kodachrome\"\r\nNUMBER_OF_FIELDS 7\r\n"
      "BEGIN_DATA_FORMAT\r\nSAMPLE_ID XYZ_X XYZ_Y XYZ_Z LAB_L LAB_A LAB_B\r\nEND_DATA_FORMAT\r\n"
      "NUMBER_OF_SETS 288\r\nBEGIN_DATA\r\n";
  // Each number repeats with its own period, so neighbouring patches differ: n = 41 gives 42.5,
  // 43, 3.25, 42, -1 and 12, the six values that follow the name.
  const auto line = [&](const std::string& name, int n) {
    text += name + " " + std::to_string(n % 90 + 1) + ".5 " + std::to_string(n % 70 + 2) +
            " 3.25 " + std::to_string(n % 95 + 1) + " -" + std::to_string(n % 40) + " 12\r\n";
  };
  // Rows A to L with 22 columns each make 264 patches; the 24 grey steps below bring them to the
  // 288 the header announces. Columns are named from 1, grey steps from 0.
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 22; ++c)
      line(std::string(1, static_cast<char>('A' + r)) + std::to_string(c + 1), r * 22 + c);
  }
  for (int n = 0; n <= 23; ++n) line("GS" + std::to_string(n), n);
  seeds.Add("complete.it8", Bytes(text.begin(), text.end()));
  // The first third of the same text breaks off among the patches, well short of the announced
  // number of sets.
  seeds.Add("camera.it8",
            Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.size() / 3)));
}

// A small wedge of eight patches, plain and scrambled.
void ProofWedgeSeeds(const SeedFolder& seeds) {
  ProofWedge wedge;
  wedge.xResolution = wedge.yResolution = 72;
  wedge.width = 16;
  wedge.height = 4;
  // Four bytes for each of 16 x 4 pixels, 256 in all. As 37 is odd, the pattern below takes each
  // byte value exactly once; index 7 gives 259 - 256 = 3.
  wedge.pixels.resize(16 * 4 * 4);
  for (std::size_t i = 0; i < wedge.pixels.size(); ++i)
    wedge.pixels[i] = static_cast<std::uint8_t>(i * 37);
  seeds.Add("plain.tif", EncodeWedgeTiff(wedge, false));
  seeds.Add("scrambled.tif", EncodeWedgeTiff(wedge, true));
}

// A preset of both methods, and a mask state naming a mask with an undo file beside it.
void DustFileSeeds(const SeedFolder& seeds) {
  // Starts from zeros and fills in both the dust and the scratch settings, so one preset reaches
  // the checks of either method.
  DescratchParams set{};
  set.used = 1;
  set.dustOn = 1;
  std::strcpy(set.maskName, "spots");
  set.intensity = 80;
  set.correctionExtension = 2;
  set.defectSize = 4;
  set.detection = 30;
  set.scratchWidth = 5;
  set.scratchContrast = 5;
  set.scratchLength = 30;
  set.scratchContinuity = 4;
  set.scratchOrientation = ScratchOrientation::Vertical;
  set.infraredThreshold = 12;
  set.infraredExtension = 5;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&set);
  seeds.Add("preset", 0, Bytes(bytes, bytes + sizeof set));
  Bytes undo = {3, 3, 0};             // a 4 x 4 bitmap of one bit a pixel
  undo.insert(undo.end(), 16, 0x22);  // the undo file: 4 rows of 4 bytes
  // Choice 1 takes the mask with its undo rows, choice 0 above the preset structure.
  seeds.Add("mask-undo", 1, undo);
}

}  // namespace
}  // namespace vq::fuzz

// Takes one folder and makes a subfolder for each target, whose name is given here. The order
// matters in two places: the profile is made first because several targets share it, and the JPEG
// seeds come before TurnSeeds, which reads them from disk. A wrong number of arguments ends with 2
// before anything is written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  using vq::fuzz::SeedFolder;
  const std::filesystem::path root = argv[1];
  const vq::fuzz::Bytes profile = vq::fuzz::MemoryProfileBytes();
  vq::fuzz::TiffSeeds(SeedFolder(root, "tiff_reader"), profile);
  vq::fuzz::JpegSeeds(SeedFolder(root, "jpeg_reader"), profile);
  vq::fuzz::TurnSeeds(SeedFolder(root, "jpeg_transform"), root / "jpeg_reader");
  vq::fuzz::PsdSeeds(SeedFolder(root, "psd_reader"));
  vq::fuzz::PhotoCdSeeds(SeedFolder(root, "photo_cd_reader"));
  vq::fuzz::CameraRawSeeds(SeedFolder(root, "camera_raw_reader"));
  vq::fuzz::ExifSeeds(SeedFolder(root, "exif_iptc"));
  vq::fuzz::StoreSeeds(SeedFolder(root, "record_store"));
  vq::fuzz::ImportSeeds(SeedFolder(root, "store_imports"));
  vq::fuzz::XmlSeeds(SeedFolder(root, "xml_documents"));
  vq::fuzz::FrameSeeds(SeedFolder(root, "frame_records"));
  SeedFolder(root, "icc_profiles").Add("lab.icc", profile);
  vq::fuzz::TableSeeds(SeedFolder(root, "colour_tables"));
  vq::fuzz::PresetSeeds(SeedFolder(root, "preset_records"));
  vq::fuzz::StoredRecordSeeds(SeedFolder(root, "stored_records"));
  vq::fuzz::ThumbnailCacheSeeds(SeedFolder(root, "thumbnail_cache"));
  vq::fuzz::JobSeeds(SeedFolder(root, "job_files"));
  vq::fuzz::LightTableSeeds(SeedFolder(root, "light_table_files"));
  vq::fuzz::RetouchSeeds(SeedFolder(root, "retouch_records"));
  vq::fuzz::PrintUndoSeeds(SeedFolder(root, "print_undo_records"));
  vq::fuzz::ToolFileSeeds(SeedFolder(root, "tool_files"));
  vq::fuzz::HotFolderSeeds(SeedFolder(root, "hot_folder_records"));
  vq::fuzz::It8ReferenceSeeds(SeedFolder(root, "it8_reference"));
  vq::fuzz::ProofWedgeSeeds(SeedFolder(root, "proof_wedges"));
  vq::fuzz::DustFileSeeds(SeedFolder(root, "dust_files"));
  return 0;
}
