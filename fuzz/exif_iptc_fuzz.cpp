// EXIF blocks and Photoshop resource blocks with their IPTC datasets. The first byte picks
// how the rest is read; a block that reads is shown as the caption fields show it, gives its
// scanner note, and is written out again and read back.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/exif_field_table.h"
#include "formats/exif_metadata.h"
#include "formats/image_resources.h"
#include "formats/scanner_note.h"
#include "host/image_field_maps.h"

namespace {

// Splits the input between two parser families: three entries fill an ExifMetadata in ReadExif,
// and two reach ReadResources, App13 data after its resource block is extracted. Whichever Exif
// reader succeeds, the same queries, field table and serialisation follow. Results are discarded,
// not compared.
enum class Entry : std::uint8_t {
  ExifSegment,
  TiffBlock,
  TiffStream,
  ResourceBlock,
  App13Segment,
  Count
};

void ReadExif(Entry entry, std::span<const std::uint8_t> bytes) {
  vq::ExifMetadata exif;
  bool read = false;
  switch (entry) {
    case Entry::ExifSegment:
      read = exif.ReadExifSegment(bytes);
      break;
    case Entry::TiffBlock:
      read = exif.ReadTiffBlock(bytes);
      break;
    // Only TiffStream gets here, since the entry point sends both resource entries elsewhere.
    default:
      read = exif.ReadTiffStream(
          [&](std::uint64_t offset, std::span<std::uint8_t> dest) {
            // Checking offset first keeps the subtraction from wrapping. With 10 bytes, offset 8
            // and 4 wanted, 4 > 2 refuses the read.
            if (offset > bytes.size() || dest.size() > bytes.size() - offset) return false;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), dest.size(),
                        dest.begin());
            return true;
          },
          bytes.size());
      break;
  }
  if (!read) return;
  // Number is asked for the last value, count - 1; an entry with count 0 asks for index 0 instead
  // of wrapping.
  for (const vq::ExifEntry& e : exif.Entries()) {
    (void)exif.Text(e.directory, e.tag, {.asCharacters = true});
    (void)exif.Text(e.directory, e.tag, {.decimals = 2, .asFraction = true});
    (void)exif.Number(e.directory, e.tag, e.count > 0 ? e.count - 1 : 0);
  }
  (void)vq::ReadScannerNote(exif);
  static const std::vector<vq::ExifFieldEntry> kTable = vq::GetExifFieldTable();
  // A fresh copy per input, so filled fields never carry over into the shared table.
  std::vector<vq::ExifFieldEntry> rows = kTable;
  vq::FillExifFields(exif, rows);
  for (const bool bigEndian : {false, true}) {
    const vq::SerializedTagDirectory out = exif.SerializeTagDirectory(bigEndian, 6);
    vq::ExifMetadata again;
    (void)again.ReadTiffBlock(out.bytes);
  }
}

void ReadResources(std::span<const std::uint8_t> block) {
  for (const std::uint16_t id : {vq::kResolutionInfoResource, vq::kIptcResource,
                                 vq::kIccProfileResource, vq::kThumbnailResource}) {
    const auto resource = vq::FindImageResource(block, id);
    // All four lookups run, but only an IPTC resource is parsed further.
    if (!resource || id != vq::kIptcResource) continue;
    for (const std::uint8_t dataset : {0, 5, 25, 120})
      (void)vq::FindIptcDataset(resource->data, 2, dataset);
    vq::IptcFieldMap fields;
    (void)fields.LoadFromBlock(resource->data);
  }
  // The whole block is also tried as bare IPTC data, whatever the lookups found.
  vq::IptcFieldMap fields;
  (void)fields.LoadFromBlock(block);
  for (const std::uint8_t dataset : {5, 80}) (void)vq::FindIptcDataset(block, 2, dataset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Guards data[0] and keeps size - 1 from wrapping.
  if (size == 0) return 0;
  const auto entry = static_cast<Entry>(data[0] % static_cast<std::uint8_t>(Entry::Count));
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  switch (entry) {
    case Entry::ResourceBlock:
      ReadResources(bytes);
      break;
    case Entry::App13Segment:
      ReadResources(vq::ResourceBlockOfApp13(bytes));
      break;
    default:
      ReadExif(entry, bytes);
      break;
  }
  return 0;
}
