#include "pipeline/final_image_rows.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace vq {
namespace {

// 8-bit colour leaves the engine as R, G, B; the run makes it as G, R, B.
bool RunSwapsFirstPlanes(const BandFormat& format) {
  return format.depth == 8 && format.colourChannels == 3;
}

bool SeekTo(std::FILE* file, std::uint64_t offset) {
  // Portable seeking is limited to long; images beyond that are gathered in pieces of it.
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  constexpr std::uint64_t kStep = 1u << 30;
  while (offset > 0) {
    const std::uint64_t step = std::min(offset, kStep);
    if (std::fseek(file, static_cast<long>(step), SEEK_CUR) != 0) return false;
    offset -= step;
  }
  return true;
}

}  // namespace

FinalImageRows::FinalImageRows(BandSource& source, const BandFormat& format,
                               const BandOrientation& orientation, WriterRowLayout layout,
                               Progress progress)
    : source_(source),
      format_(format),
      engine_(format, orientation, HostSampleLayout::Planar),
      layout_(layout),
      progress_(std::move(progress)),
      streams_(!orientation.exchangeAxes && !orientation.reverseBands),
      exchangesAxes_(orientation.exchangeAxes) {
  size_ = {engine_.HostRows(), engine_.HostColumns()};
  rowBytes_ = RowBytesOf(size_.columns);
}

FinalImageRows::FinalImageRows(BandSource& source, const BandFormat& format,
                               const BandOrientation& orientation, WriterRowLayout layout,
                               const FreeRotation& rotation, Progress progress)
    : FinalImageRows(source, format, orientation, layout, std::move(progress)) {
  rotation_ = rotation;
  streams_ = false;
  const std::optional<ImageSize> turned =
      RotatedImageSize(size_, rotation.unrotatedWidth, rotation.unrotatedHeight,
                       rotation.rotatedWidth, rotation.rotatedHeight);
  size_ = turned.value_or(ImageSize{});
  rowBytes_ = RowBytesOf(size_.columns);
}

std::size_t FinalImageRows::RowBytesOf(std::int32_t columns) const {
  return static_cast<std::size_t>(PlaneRowBytes(columns, format_.depth)) *
         static_cast<std::size_t>(format_.planes);
}

FinalImageRows::~FinalImageRows() = default;

bool FinalImageRows::Cancelled() const {
  const std::int64_t total = streams_ || rotation_
                                 ? std::int64_t{size_.rows}
                                 : std::int64_t{engine_.HostRows()} * engine_.HostColumns();
  return progress_ && progress_(std::min(done_, total), total);
}

Status FinalImageRows::NextBand(HostBand* band) {
  if (!prepared_) {
    const bool lineArt = format_.depth == 1;
    // Packed rows are placed whole: a turned image's bands of columns would need bits moved.
    const bool byColumns = exchangesAxes_ || rotation_.has_value();
    if (!IsDeliverableFormat(format_) || (lineArt && (format_.planes != 1 || byColumns)))
      return kLayoutUnwritable;
    if (!engine_.AllocateBuffers()) return kWriteFailed;
    prepared_ = true;
  }
  switch (engine_.Next(source_, band)) {
    case BandStep::Delivered:
      return Status::Ok();
    case BandStep::Finished:
      return kRowSourceFailed;  // the writer asked for rows beyond the image
    case BandStep::Failed:
      break;
  }
  return kRowSourceFailed;
}

namespace {

// Planes of one row, `planeBytes` apart, into pixels of interleaved samples. The fixed
// sample size lets each copy be a single load and store.
template <typename Sample>
void InterleavePlanes(const std::uint8_t* in, std::int64_t planeBytes, int planes,
                      std::size_t width, std::uint8_t* out) {
  if (planes == 3) {  // the common case, written pixel after pixel in one pass
    Sample r, g, b;
    const std::uint8_t* red = in;
    const std::uint8_t* green = in + planeBytes;
    const std::uint8_t* blue = in + 2 * planeBytes;
    for (std::size_t x = 0; x < width; ++x, out += 3 * sizeof(Sample)) {
      std::memcpy(&r, red + x * sizeof(Sample), sizeof(Sample));
      std::memcpy(&g, green + x * sizeof(Sample), sizeof(Sample));
      std::memcpy(&b, blue + x * sizeof(Sample), sizeof(Sample));
      std::memcpy(out, &r, sizeof(Sample));
      std::memcpy(out + sizeof(Sample), &g, sizeof(Sample));
      std::memcpy(out + 2 * sizeof(Sample), &b, sizeof(Sample));
    }
    return;
  }
  const std::size_t step = static_cast<std::size_t>(planes) * sizeof(Sample);
  for (int p = 0; p < planes; ++p) {
    const std::uint8_t* from = in + std::int64_t{p} * planeBytes;
    std::uint8_t* to = out + static_cast<std::size_t>(p) * sizeof(Sample);
    for (std::size_t x = 0; x < width; ++x, to += step, from += sizeof(Sample)) {
      std::memcpy(to, from, sizeof(Sample));
    }
  }
}

}  // namespace

void FinalImageRows::ConvertRow(const HostBand& band, std::int32_t row,
                                std::span<std::uint8_t> out) const {
  const int sample = SampleBytes(format_.depth);
  const int planes = format_.planes;
  const std::size_t width = static_cast<std::size_t>(band.rect.Width());
  const std::uint8_t* in = band.samples + std::int64_t{row} * band.strides.rowBytes;
  if (format_.depth == 1) {  // one plane of packed bits, as the writers take it
    std::memcpy(out.data(), in, out.size());
    return;
  }
  if (layout_ == WriterRowLayout::RunPlanes) {
    const std::size_t planeBytes = width * static_cast<std::size_t>(sample);
    for (int p = 0; p < planes; ++p) {
      const int from = RunSwapsFirstPlanes(format_) && p < 2 ? 1 - p : p;
      std::memcpy(out.data() + planeBytes * static_cast<std::size_t>(p),
                  in + std::int64_t{from} * band.strides.planeBytes, planeBytes);
    }
    return;
  }
  if (sample == 2) {
    InterleavePlanes<std::uint16_t>(in, band.strides.planeBytes, planes, width, out.data());
  } else {
    InterleavePlanes<std::uint8_t>(in, band.strides.planeBytes, planes, width, out.data());
  }
  // The host takes CMYK inverted; files count the ink.
  if (planes == 4) InvertSamples(out.first(width * static_cast<std::size_t>(planes * sample)));
}

// Every band is written where it lies in the image; a band row of a quarter-turned image is
// a column range of each image row, and in the run's plane layout each plane of a row is its
// own range.
bool FinalImageRows::PlaceBand(const HostBand& band) {
  const std::size_t sample = static_cast<std::size_t>(SampleBytes(format_.depth));
  const std::size_t planes = static_cast<std::size_t>(format_.planes);
  const std::size_t planeRowBytes = rowBytes_ / planes;
  const std::size_t width = static_cast<std::size_t>(band.rect.Width());
  std::vector<std::uint8_t> row;
  try {
    row.resize(width * planes * sample);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool planar = layout_ == WriterRowLayout::RunPlanes;
  const std::size_t pieces = planar ? planes : 1;
  const std::size_t pieceBytes = planar ? width * sample : row.size();
  const std::size_t left = static_cast<std::size_t>(band.rect.left);
  for (std::int32_t r = 0; r < band.rect.Height(); ++r) {
    ConvertRow(band, r, row);
    const std::uint64_t rowStart = static_cast<std::uint64_t>(band.rect.top + r) * rowBytes_;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      const std::uint64_t at =
          rowStart + (planar ? piece * planeRowBytes + left * sample : left * planes * sample);
      if (!SeekTo(gathered_.get(), at) || std::fwrite(row.data() + piece * pieceBytes, 1,
                                                      pieceBytes, gathered_.get()) != pieceBytes) {
        return false;
      }
    }
  }
  return true;
}

Status FinalImageRows::GatherWholeImage() {
  gathered_.reset(std::tmpfile());
  if (!gathered_) return kWriteFailed;
  if (rotation_) return GatherTurnedImage();
  std::int64_t covered = 0;
  const std::int64_t area = std::int64_t{engine_.HostRows()} * engine_.HostColumns();
  while (covered < area) {
    if (Cancelled()) return Status(StatusCode::Cancelled);
    HostBand band;
    if (const Status code = NextBand(&band); !code.IsOk()) return code;
    if (!PlaceBand(band)) return kWriteFailed;
    covered += std::int64_t{band.rect.Height()} * band.rect.Width();
    done_ = covered;
  }
  engine_.FreeBuffers();
  return SeekTo(gathered_.get(), 0) ? Status::Ok() : kWriteFailed;
}

// The oriented image in memory, then its turned bands into the file. The progress counts
// the oriented image's area and then the turned rows on top.
Status FinalImageRows::GatherTurnedImage() {
  if (size_.rows < 1 || rotation_->rotator == nullptr) return kLayoutUnwritable;
  const ImageSize oriented{engine_.HostRows(), engine_.HostColumns()};
  const RotationPlan plan = PlanRotation(oriented, size_, format_.depth, format_.planes);
  MemoryRotationStore store;
  if (!store.Allocate(plan)) return kWriteFailed;
  std::int64_t covered = 0;
  const std::int64_t area = std::int64_t{oriented.rows} * oriented.columns;
  while (covered < area) {
    if (Cancelled()) return Status(StatusCode::Cancelled);
    HostBand band;
    if (const Status code = NextBand(&band); !code.IsOk()) return code;
    if (!StoreBand(store, plan, band)) return kWriteFailed;
    covered += std::int64_t{band.rect.Height()} * band.rect.Width();
    done_ = covered * size_.rows / std::max<std::int64_t>(area, 1) / 2;
  }
  engine_.FreeBuffers();
  bool placed = true;
  const RotationOutcome outcome = DeliverRotatedBands(
      store, *rotation_->rotator, plan, rotation_->angle, [&](const HostBand& band) {
        done_ = size_.rows / 2 + band.rect.bottom / 2;
        placed = PlaceBand(band);
        return placed && !Cancelled();
      });
  if (outcome == RotationOutcome::Failed || !placed) return kWriteFailed;
  if (outcome == RotationOutcome::Stopped) return Status(StatusCode::Cancelled);
  done_ = 0;  // the rows are handed out from here on
  return SeekTo(gathered_.get(), 0) ? Status::Ok() : kWriteFailed;
}

Status FinalImageRows::ReadBand(std::uint32_t firstRow, std::uint32_t rowCount,
                                std::span<std::uint8_t> rows, std::uint32_t& delivered) {
  delivered = 0;
  if (rowCount == 0 || rows.size() < rowBytes_ * rowCount || firstRow + rowCount > Height()) {
    return kRowSourceFailed;
  }
  if (!streams_) {
    if (!gathered_) {
      if (const Status code = GatherWholeImage(); !code.IsOk()) return code;
    }
    if (!SeekTo(gathered_.get(), std::uint64_t{firstRow} * rowBytes_)) return kWriteFailed;
    const std::size_t bytes = rowBytes_ * rowCount;
    if (std::fread(rows.data(), 1, bytes, gathered_.get()) != bytes) return kWriteFailed;
    delivered = rowCount;
    return Status::Ok();
  }
  if (pendingRows_ == 0) {
    if (Cancelled()) return Status(StatusCode::Cancelled);
    HostBand band;
    if (const Status code = NextBand(&band); !code.IsOk()) return code;
    // Streaming needs full-width bands that follow each other from the top.
    if (band.rect.left != 0 || band.rect.Width() != engine_.HostColumns() ||
        band.rect.top != static_cast<std::int32_t>(pendingFirst_ + pendingRows_) ||
        band.rect.Height() < 1) {
      return kRowSourceFailed;
    }
    pending_ = band;  // its samples stay the engine's until the next band
    pendingFirst_ = static_cast<std::uint32_t>(band.rect.top);
    pendingRows_ = static_cast<std::uint32_t>(band.rect.Height());
  }
  if (firstRow != pendingFirst_) return kRowSourceFailed;  // rows are read once, in order
  delivered = std::min(rowCount, pendingRows_);
  const auto bandRow = static_cast<std::int32_t>(pendingFirst_) - pending_.rect.top;
  // The writer's rows straight from the band, shared among the run's workers.
  // A few threads suffice for a copy that runs at the speed of memory; more would take the
  // cores from the reading ahead.
  constexpr std::size_t kBytesPerRange = 32768;
  constexpr std::uint32_t kMostRanges = 4;
  const auto minimumRows = static_cast<std::int32_t>(
      std::max<std::size_t>({kBytesPerRange / std::max<std::size_t>(rowBytes_, 1),
                             (delivered + kMostRanges - 1) / kMostRanges, 1}));
  const bool converted = ForEachRowRange(
      source_.Workers(), static_cast<std::int32_t>(delivered), minimumRows,
      [&](std::int32_t first, std::int32_t count) {
        for (std::int32_t r = first; r < first + count; ++r) {
          ConvertRow(pending_, bandRow + r,
                     rows.subspan(rowBytes_ * static_cast<std::size_t>(r), rowBytes_));
        }
        return true;
      });
  if (!converted) return kWriteFailed;
  pendingFirst_ += delivered;
  done_ = pendingFirst_;
  pendingRows_ -= delivered;
  return Status::Ok();
}

}  // namespace vq
