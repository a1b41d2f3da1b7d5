/*
 * Checks where IPTC data is kept and from which place it is read back: a device's settings store,
 * the preset file, and the image file itself. CaptionStream makes the data, the write functions
 * store it in files under a scratch folder, and ValueOf picks single values out of what is read.
 * Most tests pass the store or path directly. The last one sets the global store host, through
 * which ReadIptcData and WriteIptcData reach the stores, and clears it again at the end.
 */
#include <doctest/doctest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "formats/image_writer.h"
#include "jobs/iptc/iptc_data.h"
#include "jobs/iptc/iptc_storage.h"
#include "jobs/iptc/iptc_template.h"
#include "jobs/iptc/iptc_store_host.h"
#include "jobs/iptc/iptc_text_field.h"
#include "jobs/resource_ids.h"

namespace vq {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Goes through the text fields, not raw datasets, so the stream has the form an edit would
// produce. The keyword "sky" is always in it.
Bytes CaptionStream(const std::string& caption) {
  IptcTextField fields;
  fields.BuildFromStream({});
  REQUIRE(fields.FindField(IptcSection::Caption, IDC_IPTC_CAPTION)->SetEditText(caption) == 0);
  // The length 3 below belongs to this word; change the two together.
  const std::string keyword = "sky";
  REQUIRE(fields.AddFieldValue(IptcSection::Keywords, IDC_IPTC_KEYWORDS,
                               {reinterpret_cast<const std::uint8_t*>(keyword.data()), 3}));
  return fields.BuildStream();
}

// Gives an empty string both for a missing dataset and for one with an empty value.
std::string ValueOf(const Bytes& stream, std::uint8_t dataset) {
  IptcCursor cursor{2, dataset, 1, {}};
  if (!FindDataset(stream, cursor)) return {};
  const auto value = std::span(stream).subspan(cursor.found->valueStart, cursor.found->valueLength);
  return {value.begin(), value.end()};
}

// What another program reads of the file's IPTC caption and keywords; empty when that
// program is not installed.
std::string ReadByOtherProgram(const std::string& path) {
#if defined(_WIN32)
  (void)path;
  return {};
#else
  // The shell's own lookup: a nonzero result means the program is not there, and the comparison is
  // then skipped.
  if (std::system("command -v exiftool >/dev/null 2>&1") != 0) return {};
  // With -s3 only the values are printed, one to a line, which is the form the last test compares
  // with.
  const std::string command = "exiftool -s3 -IPTC:Caption-Abstract -IPTC:Keywords '" + path + "'";
  // The stream is closed by pclose, as popen requires. A unique_ptr does not call its deleter on
  // null, so a failed popen needs no extra care.
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
  return output;
#endif
}

// Creates the file when there is none, so it must not be called before a check that a store is
// still absent.
UniqueResourceFile OpenStore(const std::string& path) {
  return {OpenOrCreateFile(path.c_str()), StoreKind::Own};
}

TEST_CASE("a settings store keeps a frame's IPTC data under the frame's record id") {
  test::ScratchFolder folder;
  const UniqueResourceFile store = OpenStore(folder.File("device.dat"));
  REQUIRE(store);
  // Zero stands for a frame without a record yet: reading gives nothing, and the first write puts
  // the new id into this variable.
  std::int32_t id = 0;
  CHECK(ReadIptcFromStore(store.Get(), id).empty());
  REQUIRE(WriteIptcToStore(store.Get(), id, CaptionStream("first")) == Status::Ok());
  CHECK(id == kFirstIptcStoreId);
  char name[kRecordNameFieldBytes] = {};
  REQUIRE(GetRecordName(store.Get(), kIptcRecordType, id, name));
  CHECK(std::string(name) == "IPTC_128");
  // Rewriting keeps the id and the name and replaces the data.
  REQUIRE(WriteIptcToStore(store.Get(), id, CaptionStream("second")) == Status::Ok());
  CHECK(id == kFirstIptcStoreId);
  CHECK(CountRecords(store.Get(), kIptcRecordType) == 1);
  CHECK(ValueOf(ReadIptcFromStore(store.Get(), id), 120) == "second");
}

TEST_CASE("the preset file finds an image's data while the file keeps its time and size") {
  test::ScratchFolder folder;
  const std::string image = folder.File("picture.tif");
  test::WriteWholeFile(image, {1, 2, 3});
  const std::string presets = folder.File(kIptcPresetFileName);
  CHECK(ReadIptcFromPresetFile(presets, image).empty());
  CHECK_FALSE(std::filesystem::exists(presets));  // reading never creates it
  // An entry is tied to the image's time and size, which a missing image cannot supply.
  CHECK(WriteIptcToPresetFile(presets, folder.File("missing.tif"), CaptionStream("x")) !=
        Status::Ok());

  REQUIRE(WriteIptcToPresetFile(presets, image, CaptionStream("kept")) == Status::Ok());
  CHECK(ValueOf(ReadIptcFromPresetFile(presets, image), 120) == "kept");
  REQUIRE(WriteIptcToPresetFile(presets, image, CaptionStream("again")) == Status::Ok());
  CHECK(ValueOf(ReadIptcFromPresetFile(presets, image), 120) == "again");
  {
    // Opened in a block of its own, so the store is released before the preset file is read by
    // path again.
    const UniqueResourceFile store = OpenStore(presets);
    CHECK(CountRecords(store.Get(), kIptcRecordType) == 1);
  }
  // The size goes from 3 to 4 bytes, so the entry stops matching even if both writes get the same
  // file time.
  test::WriteWholeFile(image, {1, 2, 3, 4});  // another version of the file
  CHECK(ReadIptcFromPresetFile(presets, image).empty());
}

TEST_CASE("preset keys are file names that fit a record name, and long ones are found again") {
  CHECK(MakeIptcPresetKey("C:\\Photos\\day one.jpg") == "day one.jpg");
  // 75 characters with the extension, more than a record name holds. The cut is made in the stem,
  // so the key still ends in ".jpeg".
  const std::string longName = std::string(70, 'n') + ".jpeg";
  const std::string key = MakeIptcPresetKey("C:\\" + longName);
  CHECK(key.size() == kRecordNameCapacity);
  CHECK(key.ends_with("n.jpeg"));

  test::ScratchFolder folder;
  const std::string image = folder.File(longName);
  test::WriteWholeFile(image, {9});
  const std::string presets = folder.File(kIptcPresetFileName);
  REQUIRE(WriteIptcToPresetFile(presets, image, CaptionStream("long")) == Status::Ok());
  // The lookup shortens the name just as the write did; otherwise a long name would never match
  // its own entry.
  CHECK(ValueOf(ReadIptcFromPresetFile(presets, image), 120) == "long");
}

TEST_CASE(
    "a full preset file drops the entry written longest ago, and damaged entries are skipped") {
  test::ScratchFolder folder;
  const std::string presets = folder.File(kIptcPresetFileName);
  {
    const UniqueResourceFile store = OpenStore(presets);
    // Fills the file to its limit, so the next new image can get in only if an entry is dropped.
    for (std::int32_t id = 1; id <= kMostIptcPresets; ++id) {
      IptcPresetHeader header{};
      header.version = kIptcPresetVersion;
      // Entry 500 gets time 1 and the others 1001 and up, which makes it the oldest by far.
      header.writtenTime[0] = id == 500 ? 1u : 1000u + static_cast<std::uint32_t>(id);
      // Entry 7 announces 99 bytes of data, but its record is the bare header.
      header.streamLength = id == 7 ? 99 : 0;  // longer than the record: never read
      REQUIRE(AddRecord(store.Get(), kIptcRecordType, id, &header, sizeof header, "other.tif") ==
              Status::Ok());
    }
  }
  const std::string image = folder.File("new.tif");
  test::WriteWholeFile(image, {5});
  REQUIRE(WriteIptcToPresetFile(presets, image, CaptionStream("new")) == Status::Ok());
  const UniqueResourceFile store = OpenStore(presets);
  CHECK(CountRecords(store.Get(), kIptcRecordType) == kMostIptcPresets);
  // The damaged entry counted as oldest; its id was the first free one.
  CHECK(FindIptcPresetEntry(store.Get(), image) == 7);
  std::uint32_t size = 0;
  // Entry 500 is older by its time, yet it must still be there: the damaged entry went first.
  CHECK(GetRecordSize(store.Get(), kIptcRecordType, 500, &size));
  CHECK(ValueOf(ReadIptcFromPresets(store.Get(), image), 120) == "new");
  // Then the one written longest ago.
  const std::string next = folder.File("next.tif");
  test::WriteWholeFile(next, {6});
  REQUIRE(WriteIptcToPresets(store.Get(), next, CaptionStream("next")) == Status::Ok());
  // With the damaged entry gone, time decides: 500 is dropped and its id goes to the new image.
  CHECK(FindIptcPresetEntry(store.Get(), next) == 500);
  CHECK(CountRecords(store.Get(), kIptcRecordType) == kMostIptcPresets);
}

TEST_CASE(
    "the image's data comes from the first source that has it, and reaches the written files") {
  test::ScratchFolder folder;
  const std::string presets = folder.File(kIptcPresetFileName);
  const UniqueResourceFile device = OpenStore(folder.File("device.dat"));
  FrameSettings frame{};
  // Empty at first, so no file counts as the current source until the path is assigned further
  // down.
  std::string current;
  // The functions refer to the test's own variables, so later changes to current and frame reach
  // the host without setting it again. For the same reason the host is cleared before those
  // variables go away.
  SetIptcStoreHost({[&] { return current; }, [&] { return device.Get(); }, [&] { return &frame; },
                    [] { return 1; }, [&] { return presets; }});

  // A TIFF and a JPEG written with the data carry it in their own blocks.
  const Bytes stream = CaptionStream("Harbour at dawn");
  OutputImage image;
  image.width = 4;
  image.height = 3;
  image.iptc = stream;
  const Bytes pixels(image.RowBytes() * image.height, 128);
  for (const std::string name : {"out.tif", "out.jpg"}) {
    CAPTURE(name);
    MemoryRowSource rows(pixels, image.RowBytes());
    const auto writer =
        name.ends_with(".tif") ? MakeTiffWriter() : MakeJpegWriter(JpegWriteOptions{});
    REQUIRE(writer->Write(folder.File(name), image, rows) == Status::Ok());
    IptcSource source{};
    const Bytes read = ReadIptcData(folder.File(name), kIptcFromAnySource, source);
    // Neither store knows these files yet, so the answer comes from the last source, the image's
    // own block.
    CHECK(source == kIptcFromThumbnailCache);
    CHECK(ValueOf(read, 120) == "Harbour at dawn");
    CHECK(ValueOf(read, 25) == "sky");
    const std::string other = ReadByOtherProgram(folder.File(name));
    if (!other.empty()) CHECK(other == "Harbour at dawn\nsky\n");
  }

  const std::string tiff = folder.File("out.tif");
  // Writes the preset entry and leaves the TIFF alone. The general read now gives "remembered",
  // while asking for the image's own block still gives "Harbour at dawn".
  REQUIRE(WriteIptcData(tiff, CaptionStream("remembered"), IptcWriteTarget::PresetOnly) ==
          Status::Ok());
  IptcSource source{};
  CHECK(ValueOf(ReadIptcData(tiff, kIptcFromAnySource, source), 120) == "remembered");
  CHECK(source == kIptcFromPresetFile);
  CHECK(ValueOf(ReadIptcData(tiff, kIptcFromThumbnailCache), 120) == "Harbour at dawn");

  // The device store answers only for the current source, exactly.
  CHECK(WriteIptcData(tiff, CaptionStream("framed"), IptcWriteTarget::DeviceStore) != Status::Ok());
  current = tiff;
  REQUIRE(WriteIptcData(tiff, CaptionStream("framed"), IptcWriteTarget::DeviceStore) ==
          Status::Ok());
  CHECK(frame.iptcRecordId == kFirstIptcStoreId);
  CHECK(ValueOf(ReadIptcData(tiff, kIptcFromAnySource, source), 120) == "framed");
  // The device store now answers ahead of the preset file, which in turn came ahead of the image's
  // own block.
  CHECK(source == kIptcFromDeviceStore);

  // A new source's single frame takes the remembered data as its own record.
  FrameSettings fresh{};
  // Takes the record id away from the frame, while the record itself stays in the device store.
  frame = fresh;
  AdoptSourceIptcData();
  // The first id is still taken by the earlier record, so the adopted data gets the next one.
  CHECK(frame.iptcRecordId == kFirstIptcStoreId + 1);
  // The adopted caption is the one written last, "framed", not the earlier "remembered".
  CHECK(ValueOf(ReadIptcFromDeviceStore(tiff), 120) == "framed");
  SetIptcStoreHost({});
}

}  // namespace
}  // namespace vq
