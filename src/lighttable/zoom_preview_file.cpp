/*
 * Stores an image as rows of raw samples behind a fixed head and reads rectangles or thinned-out
 * copies back. The writer works under the building name, gathers channel sums and extremes as the
 * rows pass, then writes the real head and renames the file, so the preview name stands for a
 * finished file. The reader opens that file anew for each call and, before taking pixels, compares
 * its length with the size it was given. Both sides locate rows with the same formula, so the
 * reader must get the size the writer had.
 */
#include "lighttable/zoom_preview_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <system_error>

#include "core/write_fault.h"

namespace vq {
namespace {

static_assert(std::endian::native == std::endian::little, "the head is written as it lies");
static_assert(kZoomHeadHighPoints + 3 * sizeof(double) == kZoomFileHeadSize - 8);

std::uint64_t RowBytes(PixelSize size) { return static_cast<std::uint64_t>(size.width) * 3; }
// At width 100, row 2 begins at 296 + 2 x 300 = 896. With `y` equal to the height the result is
// the length of a complete file, which the readers compare against. The 64-bit arithmetic keeps
// large images from overflowing an int.
std::uint64_t RowOffset(PixelSize size, int y) {
  return kZoomFileHeadSize + static_cast<std::uint64_t>(y) * RowBytes(size);
}

// The argument's type decides how many bytes are written, so a float slot must be given a float
// and a double slot a double. The copy goes through memcpy because the byte array promises no
// alignment for either.
template <class T>
void Put(ZoomFileHead& head, std::size_t at, T value) {
  std::memcpy(head.data() + at, &value, sizeof value);
}

}  // namespace

ZoomFilePaths ZoomFilePathsIn(const std::filesystem::path& folder) {
  return {folder / "QZ_PXB_PreviewZoom.raw", folder / "QZ_PXB_PreviewZoomThread.raw"};
}

void RemoveZoomFiles(const ZoomFilePaths& paths) {
  // The error_code overloads report a missing file or a failed removal here instead of throwing,
  // which lets destructors call this.
  std::error_code ignored;
  std::filesystem::remove(paths.preview, ignored);
  std::filesystem::remove(paths.building, ignored);
}

ZoomFileWriter::ZoomFileWriter(ZoomFilePaths paths, PixelSize size)
    : paths_(std::move(paths)), size_(size) {
  RemoveZoomFiles(paths_);
  // An empty size leaves the handle closed: IsOpen is false and the first WriteRow fails.
  if (size_.width <= 0 || size_.height <= 0) return;
  file_.Reset(OpenOrCreateFile(paths_.building.string().c_str()));
  const ZoomFileHead zero{};
  if (file_ && !WriteFileAt(file_.Get(), 0, zero.data(), zero.size())) Abandon();
  row_.resize(static_cast<std::size_t>(RowBytes(size_)));
}

ZoomFileWriter::~ZoomFileWriter() {
  // After a successful Finish the handle is already closed. Without this test Abandon would delete
  // the finished preview.
  if (file_) Abandon();
}

void ZoomFileWriter::Abandon() {
  // The handle goes first, since Windows refuses to delete a file that is open without delete
  // sharing. The empty handle also makes later WriteRow and Finish calls fail.
  file_.Reset();
  RemoveZoomFiles(paths_);
}

bool ZoomFileWriter::WriteRow(int y, std::span<const std::uint8_t> bgra) {
  // Rows must come as 0, 1, 2 and so on; a skipped, repeated or surplus row discards the whole
  // file. A span longer than the row needs is accepted and its tail ignored.
  if (!file_ || y != rowsWritten_ || y >= size_.height ||
      bgra.size() < static_cast<std::size_t>(size_.width) * 4) {
    Abandon();
    return false;
  }
  for (std::size_t x = 0; x < static_cast<std::size_t>(size_.width); ++x) {
    for (std::size_t c = 0; c < 3; ++c) {
      const std::uint8_t sample = bgra[x * 4 + c];
      row_[x * 3 + c] = sample;
      // Blue, at c = 0, is counted in slot 2 and red, at c = 2, in slot 0, while the stored bytes
      // keep their order.
      const std::size_t channel = 2 - c;  // the row holds blue first
      sums_[channel] += sample;
      low_[channel] = std::min(low_[channel], sample);
      high_[channel] = std::max(high_[channel], sample);
    }
  }
  if (!WriteFileAt(file_.Get(), RowOffset(size_, y), row_.data(), row_.size())) {
    Abandon();
    return false;
  }
  ++rowsWritten_;
  return true;
}

// The head's statistics: the first and third channel's gains towards the largest mean, and
// each channel's lowest and highest sample.
bool ZoomFileWriter::Finish() {
  if (!file_ || rowsWritten_ != size_.height) {
    Abandon();
    return false;
  }
  ZoomFileHead head{};
  // Widening before the multiplication keeps width x height from overflowing an int.
  const double pixels = static_cast<double>(size_.width) * size_.height;
  std::array<double, 3> means{};
  for (std::size_t c = 0; c < 3; ++c) means[c] = static_cast<double>(sums_[c]) / pixels;
  const double largest = *std::max_element(means.begin(), means.end());
  const auto gain = [&](std::size_t c) {
    // Means of 100, 200 and 50 give gains of 2 for the first channel and 4 for the third. A
    // channel that is zero throughout gets 1, avoiding a division by zero.
    return static_cast<float>(means[c] > 0.0 ? largest / means[c] : 1.0);
  };
  Put(head, kZoomHeadFirstGain, gain(0));
  Put(head, kZoomHeadThirdGain, gain(2));
  for (std::size_t c = 0; c < 3; ++c) {
    Put(head, kZoomHeadLowPoints + c * sizeof(double), low_[c] / 255.0);
    Put(head, kZoomHeadHighPoints + c * sizeof(double), high_[c] / 255.0);
  }
  if (!WriteFileAt(file_.Get(), 0, head.data(), head.size())) {
    Abandon();
    return false;
  }
  // Closed before the rename, which Windows can refuse while the file is open.
  file_.Reset();
  std::error_code failed;
  // A strike skips the rename and takes the same clean-up path as a real rename error.
  if (WriteFaultStrikesNow()) failed = std::make_error_code(std::errc::io_error);
  if (!failed) std::filesystem::rename(paths_.building, paths_.preview, failed);
  if (failed) {
    RemoveZoomFiles(paths_);
    return false;
  }
  return true;
}

ZoomPreviewFile::ZoomPreviewFile(ZoomFilePaths paths, PixelSize size)
    : paths_(std::move(paths)), size_(size) {}

ZoomPreviewFile::~ZoomPreviewFile() { RemoveZoomFiles(paths_); }

bool ZoomPreviewFile::ReadStoredRow(FileHandle file, int y, std::vector<std::uint8_t>& row) const {
  row.resize(static_cast<std::size_t>(RowBytes(size_)));
  return ReadFileAt(file, RowOffset(size_, y), row.data(), row.size());
}

std::optional<ThumbnailPixels> ZoomPreviewFile::ReadRect(IntRect rect) const {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, size_.width);
  rect.bottom = std::min(rect.bottom, size_.height);
  if (rect.left >= rect.right || rect.top >= rect.bottom) return std::nullopt;
  const UniqueFileHandle file(OpenExistingFile(paths_.preview.string().c_str()));
  std::uint64_t length = 0;
  // The length must match exactly, so a file of another size is refused before any pixel memory is
  // allocated.
  if (!file || !GetFileLength(file.Get(), &length) || length != RowOffset(size_, size_.height))
    return std::nullopt;
  ThumbnailPixels out;
  out.width = rect.right - rect.left;
  out.height = rect.bottom - rect.top;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(out.width) * 3);
  for (int y = rect.top; y < rect.bottom; ++y) {
    // Just the wanted columns are read: each row starts `left` x 3 bytes in.
    const std::uint64_t at = RowOffset(size_, y) + static_cast<std::uint64_t>(rect.left) * 3;
    if (!ReadFileAt(file.Get(), at, row.data(), row.size())) return std::nullopt;
    std::uint32_t* target = out.pixels.data() + static_cast<std::size_t>(y - rect.top) *
                                                    static_cast<std::size_t>(out.width);
    for (std::size_t x = 0; x < static_cast<std::size_t>(out.width); ++x)
      target[x] = row[x * 3] | (row[x * 3 + 1] << 8) | (std::uint32_t{row[x * 3 + 2]} << 16);
  }
  return out;
}

std::optional<ThumbnailPixels> ZoomPreviewFile::ReadReduced(int step) const {
  step = std::max(step, 1);
  const UniqueFileHandle file(OpenExistingFile(paths_.preview.string().c_str()));
  std::uint64_t length = 0;
  if (!file || !GetFileLength(file.Get(), &length) || length != RowOffset(size_, size_.height))
    return std::nullopt;
  ThumbnailPixels out;
  // Rounded up so that the first pixel of a partial step counts: width 10 at step 4 gives 3
  // pixels, from columns 0, 4 and 8. The last column taken therefore stays inside the row.
  out.width = (size_.width + step - 1) / step;
  out.height = (size_.height + step - 1) / step;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  std::vector<std::uint8_t> row;
  for (int y = 0; y < out.height; ++y) {
    if (!ReadStoredRow(file.Get(), y * step, row)) return std::nullopt;
    std::uint32_t* target =
        out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
    for (std::size_t x = 0; x < static_cast<std::size_t>(out.width); ++x) {
      const std::uint8_t* p = row.data() + x * static_cast<std::size_t>(step) * 3;
      target[x] = p[0] | (p[1] << 8) | (std::uint32_t{p[2]} << 16);
    }
  }
  return out;
}

std::optional<ZoomFileHead> ZoomPreviewFile::ReadHead() const {
  const UniqueFileHandle file(OpenExistingFile(paths_.preview.string().c_str()));
  ZoomFileHead head{};
  if (!file || !ReadFileAt(file.Get(), 0, head.data(), head.size())) return std::nullopt;
  return head;
}

}  // namespace vq
