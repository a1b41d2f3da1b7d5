/*
 * Sets up, reads back and removes the headerless temporary image, and writes the infrared copy and
 * its note. SetTempImageInfo fixes the row size by which ReadTempFileBand later turns row numbers
 * into file offsets, so it has to run before the first band is read. Bands come through the fill
 * when there is one, otherwise straight from the file. The end of the image, an abort and a failed
 * read all pass through DiscardTempImage, which closes before it deletes.
 */
#include "dust/temp_image.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace vq {
namespace {

// The largest value the 16-bit width and height of TempImageInfo hold; a longer side would wrap in
// SetTempImageInfo.
constexpr std::int64_t kLargestSide = 65'535;
constexpr std::int64_t kLargestImageBytes = 2'990'000'000;

int PlanesOf(FrameColorMode mode) { return mode == FrameColorMode::Color ? 3 : 1; }

void RemoveFile(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// A new empty file, or none.
UniqueFileHandle CreateEmptyFile(const std::filesystem::path& path) {
  RemoveFile(path);
  UniqueFileHandle file(OpenOrCreateFile(path.string().c_str()));
  // If the old file could not be removed, it is opened instead and cut to nothing, so no old bytes
  // remain behind the new ones.
  if (file && !SetFileLength(file.Get(), 0)) file.Reset();
  return file;
}

}  // namespace

void SetTempImageInfo(TempImageInfo& info, const FrameSettings& frame, std::int32_t columns,
                      std::int32_t rows) {
  info.bits = frame.bitsPerSample;
  info.colourMode = frame.colorMode;
  info.width = static_cast<std::uint16_t>(columns);
  info.height = static_cast<std::uint16_t>(rows);
  // The planes of a row lie one after another: 1,000 colour pixels of 16 bits give 1,000 * 3 * 2 =
  // 6,000 bytes.
  std::uint32_t bytes = static_cast<std::uint32_t>(info.width) * PlanesOf(frame.colorMode);
  if (info.bits == 1) bytes /= 8;
  if (info.bits == 16) bytes *= 2;
  info.rowBytes = bytes;
  info.path.clear();
}

bool TempImageSizeAllowed(const FrameSettings& frame) {
  const double resolution = frame.outputResolution;  // the input resolution of the chain
  // The scale is a percentage: 200 with an area width of 4 at resolution 300 gives 2,400 pixels,
  // fractions cut off.
  const auto width = static_cast<std::int64_t>(frame.scaleX * frame.areaWidth * resolution / 100);
  const auto height = static_cast<std::int64_t>(frame.scaleY * frame.areaHeight * resolution / 100);
  if (width > kLargestSide || height > kLargestSide) return false;
  // 64 bits are needed: 25,000 x 20,000 in 16-bit colour is 3,000,000,000 bytes, just refused.
  const std::int64_t bytes =
      width * height * PlanesOf(frame.colorMode) * (frame.bitsPerSample == 16 ? 2 : 1);
  return bytes <= kLargestImageBytes;
}

std::optional<std::filesystem::path> TempImagePath(const std::filesystem::path& folder,
                                                   std::string_view name) {
  // A rooted name would replace the folder when the two are joined.
  if (name.empty() || name.find_first_of("\\/:") != std::string_view::npos) return std::nullopt;
  std::filesystem::path path = folder / std::filesystem::path(std::string(name));
  if (path.string().size() > kTempPathCapacity) return std::nullopt;
  return path;
}

TempBand ReadTempFileBand(TempImageInfo& info, bool abort, std::span<std::uint8_t> buffer,
                          std::int32_t firstRow, std::int32_t rowCount, std::int32_t* rowsRead) {
  *rowsRead = 0;
  const std::int32_t height = info.height;
  if (abort || !info.file || firstRow < 0 || firstRow >= height) {
    DiscardTempImage(info);
    // Asking again after the last band finds no file, yet still gives Finished with no rows.
    return abort || firstRow < height ? TempBand::Failed : TempBand::Finished;
  }
  const std::int32_t rows = std::clamp(rowCount, 0, height - firstRow);
  const std::uint64_t bytes = static_cast<std::uint64_t>(rows) * info.rowBytes;
  // The size is checked first because ReadFinal gets only a bare pointer.
  const bool read =
      bytes <= buffer.size() &&
      (info.fill ? info.fill->ReadFinal(firstRow, rows, buffer.data())
                 : ReadFileAt(info.file.Get(), static_cast<std::uint64_t>(firstRow) * info.rowBytes,
                              buffer.data(), static_cast<std::size_t>(bytes)));
  if (!read) {
    DiscardTempImage(info);
    return TempBand::Failed;
  }
  *rowsRead = rows;
  // Of 1,000 rows, asking for 200 from row 900 reads 100 and finishes.
  if (firstRow + rows < height) return TempBand::More;
  DiscardTempImage(info);
  return TempBand::Finished;
}

void DiscardTempImage(TempImageInfo& info) {
  // The fill goes first, as it works on this file's handle.
  info.fill.reset();
  info.file.Reset();
  if (!info.path.empty()) RemoveFile(info.path);
}

bool CopyInfraredPlane(const std::filesystem::path& source, const std::filesystem::path& copy,
                       const InfraredPlane& plane, std::span<const std::uint8_t> header) {
  // Even, so that no 16-bit sample is split between two blocks when its bytes are swapped.
  constexpr std::size_t kBlock = 100'000;
  const UniqueFileHandle in(OpenExistingFile(source.string().c_str()));
  std::uint64_t length = 0;
  if (!in || !GetFileLength(in.Get(), &length)) return false;
  // The plane's place comes from the file's own notes: it must lie inside the file.
  const std::uint64_t planeBytes = std::uint64_t{plane.rows} * plane.columns * 2;
  // Subtracting after the offset check cannot wrap, where adding offset and size could.
  if (plane.rows == 0 || plane.columns == 0 || plane.offset > length ||
      planeBytes > length - plane.offset) {
    return false;
  }
  char order = 0;
  if (!ReadFileAt(in.Get(), 0, &order, 1)) return false;
  const bool swap = order != 'M';
  UniqueFileHandle out = CreateEmptyFile(copy);
  if (!out) return false;
  bool ok = WriteFileAt(out.Get(), 0, header.data(), header.size());
  std::vector<std::uint8_t> block(kBlock);
  for (std::uint64_t done = 0; ok && done < planeBytes; done += kBlock) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, planeBytes - done));
    ok = ReadFileAt(in.Get(), plane.offset + done, block.data(), count);
    if (ok && swap) {
      for (std::size_t i = 0; i + 1 < count; i += 2) std::swap(block[i], block[i + 1]);
    }
    ok = ok && WriteFileAt(out.Get(), header.size() + done, block.data(), count);
  }
  // Closed before a failed copy is removed, since Windows may refuse to delete an open file.
  out.Reset();
  if (!ok) RemoveFile(copy);
  return ok;
}

bool WriteInfraredInfo(const std::filesystem::path& path, std::int32_t columns, std::int32_t lines,
                       std::int32_t planes, std::int32_t bits) {
  // Room enough: even with 11-character numbers the four lines take 88 characters.
  char text[128];
  const int size = std::snprintf(text, sizeof text,
                                 "Columns: %8d\r\nLines  : %8d\r\nPlanes : %8d\r\nBits   : %8d\r\n",
                                 columns, lines, planes, bits);
  UniqueFileHandle file = CreateEmptyFile(path);
  return file && size > 0 && WriteFileAt(file.Get(), 0, text, static_cast<std::size_t>(size));
}

}  // namespace vq
