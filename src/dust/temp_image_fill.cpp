#include "dust/temp_image_fill.h"

#include <algorithm>
#include <utility>

namespace vq {
namespace {

// Rows are pulled from the chain in bands of about this many bytes.
constexpr std::size_t kBandBytes = 4 << 20;

}  // namespace

TempImageFill::TempImageFill(std::unique_ptr<ImageRowSource> rows, FileHandle file,
                             std::int32_t height, std::uint32_t rowBytes,
                             std::vector<TouchedRows> spans)
    : rows_(std::move(rows)),
      file_(file),
      height_(height),
      rowBytes_(rowBytes),
      spans_(std::move(spans)) {}

bool TempImageFill::FillTo(std::int32_t end) {
  end = std::min(end, height_);
  while (!failed_ && nextSpan_ < spans_.size() && spans_[nextSpan_].first < end) {
    const TouchedRows& span = spans_[nextSpan_++];
    failed_ = !WriteTo(span.end) || !span.correct();
  }
  if (!failed_) failed_ = !WriteTo(end);
  return !failed_;
}

bool TempImageFill::WriteTo(std::int32_t end) {
  end = std::min(end, height_);
  if (written_ >= end) return true;
  if (rowBytes_ == 0) return false;
  const auto bandRows = static_cast<std::int32_t>(std::max<std::size_t>(1, kBandBytes / rowBytes_));
  band_.resize(static_cast<std::size_t>(bandRows) * rowBytes_);
  while (written_ < end) {
    const std::int32_t ask = std::min(bandRows, height_ - written_);
    std::uint32_t delivered = 0;
    if (!rows_
             ->ReadBand(static_cast<std::uint32_t>(written_), static_cast<std::uint32_t>(ask),
                        band_, delivered)
             .IsOk() ||
        delivered == 0 || delivered > static_cast<std::uint32_t>(ask) ||
        !WriteFileAt(file_, std::uint64_t{rowBytes_} * static_cast<std::uint64_t>(written_),
                     band_.data(), std::size_t{delivered} * rowBytes_)) {
      return false;
    }
    written_ += static_cast<std::int32_t>(delivered);
  }
  return true;
}

}  // namespace vq
