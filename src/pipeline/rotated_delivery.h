#pragma once
// The delivery of a frame with a free rotation angle: the oriented image is first stored
// whole, then the rotated image is cut into bands of tiles, each tile filled from the
// rectangle of the stored image that its corners turn back to.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "pipeline/band_layout.h"

namespace vq {

// Up to this many bytes for the stored and the rotated image together, one tile covers
// everything; above it tiles are at most kRotationTileExtent square.
inline constexpr std::int64_t kSingleTileByteLimit = 16'777'216;
inline constexpr std::int32_t kRotationTileExtent = 200;

struct ImageSize {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// The size of the rotated image for a host image of `image`, from the extents (frame units)
// of the image read and of the image turned; nothing when empty or beyond the host's limit.
[[nodiscard]] std::optional<ImageSize> RotatedImageSize(const ImageSize& image,
                                                        double unrotatedWidth,
                                                        double unrotatedHeight, double rotatedWidth,
                                                        double rotatedHeight);

struct RotationPlan {
  ImageSize source;
  ImageSize rotated;
  int depth = 8;
  int planes = 3;
  std::int32_t tileWidth = 0;
  std::int32_t tileHeight = 0;
  std::int64_t sourceBufferBytes = 0;  // the stored rectangle of one tile
  std::int64_t bandBufferBytes = 0;    // one band of tile-high rotated rows
};
[[nodiscard]] RotationPlan PlanRotation(const ImageSize& source, const ImageSize& rotated,
                                        int depth, int planes);
[[nodiscard]] int RotationSampleBytes(int depth);
// Bytes of one stored (unrotated) row, all planes.
[[nodiscard]] std::int64_t StoredRowBytes(const RotationPlan& plan);
// Bytes of one rotated row, all planes.
[[nodiscard]] std::int64_t RotatedRowBytes(const RotationPlan& plan);

// The tiles of the band of rotated rows that starts at `top`, left to right.
[[nodiscard]] std::vector<BandRect> TilesOfBand(const RotationPlan& plan, std::int32_t top);
// The rectangle of the stored image that a tile of the rotated image needs: the corners
// turned back by `angle` (radians) about the rotated image's centre, their bounding box
// widened by 2 pixels and clamped to the stored image.
[[nodiscard]] BandRect SourceRectOfTile(const RotationPlan& plan, const BandRect& tile,
                                        float angle);

// The plane rows of `rect` in the stored image, in the order ReadRect fills its buffer:
// each piece's offset in the store and its size. Stops, false, when `visit` does.
[[nodiscard]] bool VisitStoredPieces(
    const RotationPlan& plan, const BandRect& rect,
    const std::function<bool(std::int64_t storeOffset, std::size_t pieceBytes)>& visit);

// The stored image: plane-sequential rows of StoredRowBytes.
class RotationStore {
 public:
  virtual ~RotationStore() = default;
  [[nodiscard]] virtual bool Write(std::int64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // Reads `rect` into `buffer`: rows of the rectangle's width, planes one after another.
  [[nodiscard]] virtual bool ReadRect(const RotationPlan& plan, const BandRect& rect,
                                      std::span<std::uint8_t> buffer) = 0;
};

// Fills one tile of the rotated band from the stored rectangle.
struct TileJob {
  const RotationPlan* plan = nullptr;
  BandRect tile;    // in the rotated image
  BandRect source;  // in the stored image; `sourceSamples` holds it
  std::span<const std::uint8_t> sourceSamples;
  std::span<std::uint8_t> band;  // rows of the band, RotatedRowBytes apart
  std::int32_t bandTop = 0;
  float angle = 0;
};
class TileRotator {
 public:
  virtual ~TileRotator() = default;
  [[nodiscard]] virtual bool RotateTile(const TileJob& job) = 0;
};

// The stored image in memory, for gathering narrower bands (a turned frame's) without a
// write per plane row; written to the file in one piece afterwards.
class MemoryRotationStore final : public RotationStore {
 public:
  // False when the memory cannot be had.
  [[nodiscard]] bool Allocate(const RotationPlan& plan);
  [[nodiscard]] bool Write(std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  [[nodiscard]] bool ReadRect(const RotationPlan& plan, const BandRect& rect,
                              std::span<std::uint8_t> buffer) override;
  [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Writes a band of the oriented image (planar rows, as the band engine hands it over) at
// its place in the store.
[[nodiscard]] bool StoreBand(RotationStore& store, const RotationPlan& plan, const HostBand& band);

enum class RotationOutcome { Delivered, Stopped, Failed };
// Rotates the stored image band by band; `deliver` hands each band to the host and
// returns false to stop the delivery.
[[nodiscard]] RotationOutcome DeliverRotatedBands(
    RotationStore& store, TileRotator& rotator, const RotationPlan& plan, float angle,
    const std::function<bool(const HostBand&)>& deliver);

}  // namespace vq
