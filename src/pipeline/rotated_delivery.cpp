/*
 * Produces a rotated image in bands without holding more than one tile's source and one band in
 * its own buffers. PlanRotation fixes the tile and buffer sizes, and StoreBand fills the store,
 * which must be complete before DeliverRotatedBands starts, since a tile may draw on rows from
 * anywhere in the image. For each tile the delivery works out the stored rectangle, reads it, and
 * has the rotator write into the shared band, which goes to the host once its tiles are done.
 * Store and buffers share one layout: for each row, its planes one after another.
 */
#include "pipeline/rotated_delivery.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vq {
namespace {

struct Point {
  std::int32_t x;
  std::int32_t y;
};

// (x, y) turned by minus `angle` about the centre, plus the offset, rounded half up.
Point TurnBack(std::int32_t x, std::int32_t y, double cx, double cy, double dx, double dy,
               float angle) {
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  const double rx = (x - cx) * c + (y - cy) * s + cx + dx;
  const double ry = -(x - cx) * s + (y - cy) * c + cy + dy;
  return {static_cast<std::int32_t>(std::floor(rx + 0.5)),
          static_cast<std::int32_t>(std::floor(ry + 0.5))};
}

}  // namespace

// Scales by the longest sides, which do not depend on which way the image stands. A host image of
// 3000 rows by 2000 columns, read as 30 by 20 and turned to 34 by 29, has a scale of 100: 3400
// columns by 2900 rows, swapped to 2900 by 3400 because the host image stands upright and the area
// read lies flat.
std::optional<ImageSize> RotatedImageSize(const ImageSize& image, double unrotatedWidth,
                                          double unrotatedHeight, double rotatedWidth,
                                          double rotatedHeight) {
  const double longest = std::max(unrotatedWidth, unrotatedHeight);
  if (!(longest > 0) || !(rotatedWidth > 0) || !(rotatedHeight > 0) || image.rows < 1 ||
      image.columns < 1) {
    return std::nullopt;
  }
  const double scale = std::max(image.columns, image.rows) / longest;
  double columns = std::trunc(scale * rotatedWidth);
  double rows = std::trunc(scale * rotatedHeight);
  // A host image shaped unlike the image read is turned a quarter. The turned frame's own
  // shape tells nothing: near a right angle it stands the other way to the area.
  if ((image.rows > image.columns) == (unrotatedWidth > unrotatedHeight)) {
    std::swap(columns, rows);
  }
  // Checked while still double, since casting a value beyond 32 bits is undefined; the negated
  // form also turns away NaN.
  if (!(columns >= 1 && columns <= kLargestHostExtent && rows >= 1 && rows <= kLargestHostExtent)) {
    return std::nullopt;
  }
  return ImageSize{static_cast<std::int32_t>(rows), static_cast<std::int32_t>(columns)};
}

// Samples below 8 bits take a whole byte each; 16 bits take two.
int RotationSampleBytes(int depth) { return depth < 8 ? 1 : depth / 8; }

std::int64_t StoredRowBytes(const RotationPlan& plan) {
  return std::int64_t{RotationSampleBytes(plan.depth)} * plan.source.columns * plan.planes;
}

std::int64_t RotatedRowBytes(const RotationPlan& plan) {
  return std::int64_t{RotationSampleBytes(plan.depth)} * plan.rotated.columns * plan.planes;
}

RotationPlan PlanRotation(const ImageSize& source, const ImageSize& rotated, int depth,
                          int planes) {
  // The tile and buffer fields are still zero here; the two row sizes below need only the depth,
  // the planes and the columns.
  RotationPlan plan{source, rotated, depth, planes};
  const std::int64_t sourceBytes = StoredRowBytes(plan) * source.rows;
  const std::int64_t rotatedBytes = RotatedRowBytes(plan) * rotated.rows;
  // For example, 2000 by 1500 stored and 2300 by 1900 rotated, three planes of 8 bits, need
  // 9,000,000 and 13,110,000 bytes, which is over the limit, so the image is tiled.
  if (sourceBytes + rotatedBytes <= kSingleTileByteLimit) {
    plan.tileWidth = rotated.columns;
    plan.tileHeight = rotated.rows;
    plan.sourceBufferBytes = sourceBytes;
    plan.bandBufferBytes = rotatedBytes;
  } else {
    plan.tileWidth = std::min(kRotationTileExtent, rotated.columns);
    plan.tileHeight = std::min(kRotationTileExtent, rotated.rows);
    plan.bandBufferBytes = RotatedRowBytes(plan) * plan.tileHeight;
    // Width squared plus height squared is the square on the tile's diagonal, which holds the tile
    // at any angle. The extra plane leaves room for rounding and the margin of SourceRectOfTile: a
    // 200 by 200 tile of three 8-bit planes gets 320,000 bytes, while at 45 degrees its box of
    // about 283 by 283 takes some 240,000 before the margin.
    plan.sourceBufferBytes = (std::int64_t{plan.tileWidth} * plan.tileWidth +
                              std::int64_t{plan.tileHeight} * plan.tileHeight) *
                             (planes + 1) * RotationSampleBytes(depth);
  }
  return plan;
}

std::vector<BandRect> TilesOfBand(const RotationPlan& plan, std::int32_t top) {
  std::vector<BandRect> tiles;
  // A tile width of zero would keep the loop below from advancing.
  if (plan.tileWidth < 1 || top < 0 || top >= plan.rotated.rows) {
    return tiles;
  }
  const std::int32_t bottom = std::min(top + plan.tileHeight, plan.rotated.rows);
  // The last tile is cut to the image: 450 columns give 0 to 200, 200 to 400 and 400 to 450.
  for (std::int32_t left = 0; left < plan.rotated.columns; left += plan.tileWidth) {
    tiles.push_back({top, left, bottom, std::min(left + plan.tileWidth, plan.rotated.columns)});
  }
  return tiles;
}

BandRect SourceRectOfTile(const RotationPlan& plan, const BandRect& tile, float angle) {
  // Centre and offset are halved as integers, so 101 columns turn about 50. The offset carries the
  // rotated image's centre to the stored one's: with 100 by 50 stored, 50 by 100 rotated and a
  // quarter turn, centre (25, 50) and offset (25, -25) take corner (0, 0) to (0, 50).
  const double cx = plan.rotated.columns / 2;
  const double cy = plan.rotated.rows / 2;
  const double dx = (plan.source.columns - plan.rotated.columns) / 2;
  const double dy = (plan.source.rows - plan.rotated.rows) / 2;
  const Point corners[] = {TurnBack(tile.left, tile.top, cx, cy, dx, dy, angle),
                           TurnBack(tile.right, tile.top, cx, cy, dx, dy, angle),
                           TurnBack(tile.right, tile.bottom, cx, cy, dx, dy, angle),
                           TurnBack(tile.left, tile.bottom, cx, cy, dx, dy, angle)};
  BandRect box{corners[0].y, corners[0].x, corners[0].y, corners[0].x};
  for (const Point& corner : corners) {
    box.left = std::min(box.left, corner.x);
    box.right = std::max(box.right, corner.x);
    box.top = std::min(box.top, corner.y);
    box.bottom = std::max(box.bottom, corner.y);
  }
  // Clamping both edges to the same range keeps left at or before right, so a tile wholly outside
  // the stored image gives an empty rectangle, not a negative one.
  box.left = std::clamp(box.left - 2, 0, plan.source.columns);
  box.top = std::clamp(box.top - 2, 0, plan.source.rows);
  box.right = std::clamp(box.right + 2, 0, plan.source.columns);
  box.bottom = std::clamp(box.bottom + 2, 0, plan.source.rows);
  return box;
}

bool MemoryRotationStore::Allocate(const RotationPlan& plan) {
  try {
    bytes_.assign(static_cast<std::size_t>(StoredRowBytes(plan) * plan.source.rows), 0);
  } catch (const std::bad_alloc&) {
    // Left empty after a failure, the store refuses any later write that carries bytes.
    bytes_ = {};
    return false;
  }
  return true;
}

bool MemoryRotationStore::Write(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  if (offset < 0 || offset + std::int64_t(bytes.size()) > std::int64_t(bytes_.size())) {
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + offset);
  return true;
}

// Packs the pieces without gaps. A piece that would leave the store or overrun the buffer stops
// the read with false, and the buffer then keeps what was already copied.
bool MemoryRotationStore::ReadRect(const RotationPlan& plan, const BandRect& rect,
                                   std::span<std::uint8_t> buffer) {
  std::uint8_t* out = buffer.data();
  std::uint8_t* const end = buffer.data() + buffer.size();
  return VisitStoredPieces(plan, rect, [&](std::int64_t at, std::size_t bytes) {
    if (at < 0 || at + std::int64_t(bytes) > std::int64_t(bytes_.size()) ||
        std::size_t(end - out) < bytes) {
      return false;
    }
    std::copy_n(bytes_.begin() + at, bytes, out);
    out += bytes;
    return true;
  });
}

bool VisitStoredPieces(
    const RotationPlan& plan, const BandRect& rect,
    const std::function<bool(std::int64_t storeOffset, std::size_t pieceBytes)>& visit) {
  const int sample = RotationSampleBytes(plan.depth);
  const auto pieceBytes = static_cast<std::size_t>(std::int64_t{rect.Width()} * sample);
  for (std::int32_t row = rect.top; row < rect.bottom; ++row) {
    for (int plane = 0; plane < plan.planes; ++plane) {
      // With 100 columns and three 8-bit planes, row 2, plane 1, column 10 lies at 600 + 100 + 10
      // = 710.
      const std::int64_t at = row * StoredRowBytes(plan) +
                              std::int64_t{plane} * plan.source.columns * sample +
                              std::int64_t{rect.left} * sample;
      if (!visit(at, pieceBytes)) {
        return false;
      }
    }
  }
  return true;
}

bool StoreBand(RotationStore& store, const RotationPlan& plan, const HostBand& band) {
  const BandRect& rect = band.rect;
  if (rect.top < 0 || rect.left < 0 || rect.bottom > plan.source.rows ||
      rect.right > plan.source.columns || band.samples == nullptr) {
    return false;
  }
  const int sample = RotationSampleBytes(plan.depth);
  const std::int64_t rowBytes = StoredRowBytes(plan);
  const std::int64_t planeBytes = std::int64_t{plan.source.columns} * sample;
  // A full-width band goes out in one write and its strides are not consulted, so its rows must
  // already be packed exactly as the store holds them.
  if (rect.Width() == plan.source.columns) {
    return store.Write(rect.top * rowBytes,
                       {band.samples, static_cast<std::size_t>(rect.Height() * rowBytes)});
  }
  // A narrower band leaves gaps in the store's rows, so it takes one write per row and plane, with
  // the strides locating each piece in the band. A failed write leaves the earlier pieces in
  // place.
  const std::size_t pieceBytes = static_cast<std::size_t>(std::int64_t{rect.Width()} * sample);
  for (std::int32_t row = 0; row < rect.Height(); ++row) {
    for (int plane = 0; plane < plan.planes; ++plane) {
      const std::uint8_t* piece = band.samples + std::int64_t{row} * band.strides.rowBytes +
                                  std::int64_t{plane} * band.strides.planeBytes;
      const std::int64_t at =
          (rect.top + row) * rowBytes + plane * planeBytes + std::int64_t{rect.left} * sample;
      if (!store.Write(at, {piece, pieceBytes})) {
        return false;
      }
    }
  }
  return true;
}

// Needs a plan from PlanRotation, whose tile height moves the loop on from band to band. Failed
// covers memory, store and rotator; Stopped means that the host declined to go on, with the bands
// before already delivered.
RotationOutcome DeliverRotatedBands(RotationStore& store, TileRotator& rotator,
                                    const RotationPlan& plan, float angle,
                                    const std::function<bool(const HostBand&)>& deliver) {
  std::vector<std::uint8_t> source;
  std::vector<std::uint8_t> band;
  try {
    source.assign(static_cast<std::size_t>(plan.sourceBufferBytes), 0);
    band.assign(static_cast<std::size_t>(plan.bandBufferBytes), 0);
  } catch (const std::bad_alloc&) {
    return RotationOutcome::Failed;
  }
  const int sample = RotationSampleBytes(plan.depth);
  for (std::int32_t top = 0; top < plan.rotated.rows; top += plan.tileHeight) {
    // The buffer is reused, so without clearing, pixels that the rotator leaves alone would show
    // the previous band.
    std::fill(band.begin(), band.end(), std::uint8_t{0});
    for (const BandRect& tile : TilesOfBand(plan, top)) {
      const BandRect from = SourceRectOfTile(plan, tile, angle);
      const std::int64_t fromBytes =
          std::int64_t{from.Width()} * from.Height() * plan.planes * sample;
      if (fromBytes > std::int64_t(source.size())) {
        return RotationOutcome::Failed;
      }
      const std::span<std::uint8_t> fromSamples(source.data(), static_cast<std::size_t>(fromBytes));
      // An empty rectangle skips the read, but the rotator is still called for the tile.
      if (fromBytes > 0 && !store.ReadRect(plan, from, fromSamples)) {
        return RotationOutcome::Failed;
      }
      if (!rotator.RotateTile({&plan, tile, from, fromSamples, band, top, angle})) {
        return RotationOutcome::Failed;
      }
    }
    HostBand delivered;
    delivered.rect = {top, 0, std::min(top + plan.tileHeight, plan.rotated.rows),
                      plan.rotated.columns};
    delivered.strides = PlanarStrides(plan.rotated.columns, plan.depth, plan.planes);
    // Points into the reused buffer, so the samples hold only until deliver returns.
    delivered.samples = band.data();
    if (!deliver(delivered)) {
      return RotationOutcome::Stopped;
    }
  }
  return RotationOutcome::Delivered;
}

}  // namespace vq
