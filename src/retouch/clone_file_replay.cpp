/*
 * Turns placed clone strokes into corrections, each holding the pixels its stroke touches and a
 * callable that paints it. Both entry points check the geometry, gather strokes, masks, bounds and
 * file into one ClonePainting, and let StrokeCorrections attach the work through a lambda. The
 * callables share that painting by shared_ptr and leave its members unchanged, so the masks and
 * the whole mapping must be settled before the first one runs. One entry point paints rows handed
 * over in memory, the other paints through file mappings.
 */
#include "retouch/clone_file_replay.h"

#include <memory>
#include <tuple>
#include <utility>

#include "core/mapped_file.h"
#include "retouch/brush_mask.h"

namespace vq {
namespace {

// What the strokes' corrections share; read only once they run.
struct ClonePainting {
  std::vector<PlacedCloneStroke> strokes;
  std::vector<CloneBrushMask> masks;  // a stroke's
  // Held by pointer so that each cache keeps its address while the vector grows, and kept here so
  // that it lives as long as the masks taken from it.
  std::vector<std::unique_ptr<BrushMaskCache>> caches;
  CloneReplayTarget target;
  CloneBounds bounds;
  PlanarCloneFile file;
  // Tested by Paint: when empty, each stroke maps its own rows instead.
  MappedFileBytes whole;
};

// Every stroke's mask, built once for each brush.
void BuildMasks(ClonePainting& p) {
  using Key = std::tuple<int, int, int, int, int>;
  // The key holds just the brush fields that PlacedCloneStrokeMask uses, so the auto color and
  // texture flags do not split it. Brushes A, B, A give two keys, and the third stroke takes its
  // mask from caches[0].
  std::vector<Key> keys;
  for (const PlacedCloneStroke& stroke : p.strokes) {
    const CloneBrush& b = stroke.brush;
    const Key key{b.height, b.width, b.shape, b.hardness, b.opacity};
    std::size_t k = 0;
    while (k < keys.size() && keys[k] != key) ++k;
    if (k == keys.size()) {
      keys.push_back(key);
      p.caches.push_back(std::make_unique<BrushMaskCache>());
    }
    // One push for each stroke keeps masks[k] paired with strokes[k], even where strokes share a
    // cache.
    p.masks.push_back(PlacedCloneStrokeMask(stroke, *p.caches[k]));
  }
}

// Planar rows from row `firstRow` at `data`.
template <class Sample>
CloneImageView<Sample> PlanarView(std::uint8_t* data, std::int32_t firstRow,
                                  const PlanarCloneFile& file) {
  CloneImageView<Sample> view;
  view.samples = reinterpret_cast<Sample*>(data);
  // `data` starts at this row, not at row 0, so the view needs the origin to accept image
  // coordinates.
  view.originY = firstRow;
  view.channels = file.channels;
  view.pixelStep = 1;
  view.channelStep = file.width;
  // Steps count samples, not bytes: 6000-byte rows of 16-bit samples give a step of 3000.
  view.rowStep = static_cast<std::ptrdiff_t>(file.rowBytes / sizeof(Sample));
  return view;
}

template <class Sample>
void PaintRows(const ClonePainting& p, std::size_t k, std::int32_t firstRow, std::uint8_t* data) {
  // Local to the call, so strokes painted at the same time never share a copy buffer.
  std::vector<Sample> scratch;
  PaintPlacedCloneStroke(p.strokes[k], p.target, p.bounds,
                         PlanarView<Sample>(data, firstRow, p.file), p.masks[k], scratch);
}

template <class Sample>
bool Paint(const ClonePainting& p, std::size_t k, const CloneBounds& box) {
  const std::uint64_t rowBytes = p.file.rowBytes;
  const auto first = static_cast<std::uint64_t>(box.top);
  MappedFileBytes own;
  std::uint8_t* data = nullptr;
  // Either way `data` ends up at row box.top. With 6000-byte rows and a box of rows 10 to 14, that
  // is byte 60000 of the whole mapping, or the start of an own mapping of 24000 bytes.
  if (p.whole) {
    data = p.whole.Data() + first * rowBytes;
  } else {
    own = MappedFileBytes::Map(p.file.file, first * rowBytes,
                               static_cast<std::uint64_t>(box.bottom - box.top) * rowBytes);
    if (!own) return false;
    data = own.Data();
  }
  PaintRows<Sample>(p, k, box.top, data);
  return true;
}

bool RowsHoldImage(const PlanarCloneFile& file) {
  const int sampleBytes = file.bits == 16 ? 2 : 1;
  // Rows may be longer than needed, not shorter: 1000 pixels of three 16-bit channels need 6000
  // bytes. The product starts in 64 bits so that it cannot wrap, and the width is known to be
  // positive before its cast.
  return (file.bits == 8 || file.bits == 16) && (file.channels == 1 || file.channels == 3) &&
         file.width > 0 && file.height > 0 &&
         file.rowBytes >= std::uint64_t{static_cast<std::uint32_t>(file.width)} * file.channels *
                              static_cast<std::uint32_t>(sampleBytes);
}

std::shared_ptr<ClonePainting> Painting(std::vector<PlacedCloneStroke> strokes,
                                        const CloneReplayTarget& target,
                                        const PlanarCloneFile& file) {
  auto painting = std::make_shared<ClonePainting>();
  painting->strokes = std::move(strokes);
  painting->target = target;
  painting->bounds = target.bounds.value_or(CloneBounds{0, 0, file.width, file.height});
  painting->file = file;
  // The masks are built here, before any correction exists, so running corrections have no need to
  // touch the caches.
  BuildMasks(*painting);
  return painting;
}

// One correction a stroke that touches any pixel, shaped by its box; `make` gives its work.
template <class Make>
std::vector<TouchedRows> StrokeCorrections(const ClonePainting& painting, Make make) {
  std::vector<TouchedRows> corrections;
  corrections.reserve(painting.strokes.size());
  for (std::size_t k = 0; k < painting.strokes.size(); ++k) {
    const CloneBounds box = PlacedCloneStrokeBox(painting.strokes[k], painting.bounds);
    // Skipped strokes make the result shorter than the stroke list, so `k` names the stroke and
    // not the correction's position.
    if (box.bottom <= box.top) continue;
    TouchedRows touched;
    touched.first = box.top;
    touched.end = box.bottom;
    touched.left = box.left;
    touched.right = box.right;
    const CloneBrush& brush = painting.strokes[k].brush;
    for (const ClonePoint& p : painting.strokes[k].points) {
      // Each rectangle is top, left, bottom, right and is not cut to the bounds, unlike the box. A
      // 20 by 20 brush at x 100, y 50 gives 50, 100, 70, 120.
      touched.paints.push_back({p.destY, p.destX, p.destY + brush.height, p.destX + brush.width});
      touched.reads.push_back(
          {p.sourceY, p.sourceX, p.sourceY + brush.height, p.sourceX + brush.width});
    }
    make(touched, k, box);
    corrections.push_back(std::move(touched));
  }
  return corrections;
}

}  // namespace

std::optional<std::vector<TouchedRows>> CloneStrokePaints(std::vector<PlacedCloneStroke> strokes,
                                                          const CloneReplayTarget& target,
                                                          const PlanarCloneFile& geometry) {
  if (!RowsHoldImage(geometry)) return std::nullopt;
  std::shared_ptr<const ClonePainting> painting = Painting(std::move(strokes), target, geometry);
  return StrokeCorrections(*painting, [&](TouchedRows& touched, std::size_t k,
                                          const CloneBounds& box) {
    // Captured by value because the box and the geometry are gone when this runs; the shared_ptr
    // keeps the painting alive. `rows` must begin at row touched.first.
    touched.paint = [painting, k, first = box.top, wide = geometry.bits == 16](std::uint8_t* rows) {
      if (wide) {
        PaintRows<std::uint16_t>(*painting, k, first, rows);
      } else {
        PaintRows<std::uint8_t>(*painting, k, first, rows);
      }
      return true;
    };
  });
}

std::optional<std::vector<TouchedRows>> CloneStrokeCorrections(
    std::vector<PlacedCloneStroke> strokes, const CloneReplayTarget& target,
    const PlanarCloneFile& file) {
  std::uint64_t length = 0;
  if (!RowsHoldImage(file) || !GetFileLength(file.file, &length) ||
      length < std::uint64_t{file.rowBytes} * static_cast<std::uint64_t>(file.height))
    return std::nullopt;
  std::shared_ptr<ClonePainting> painting = Painting(std::move(strokes), target, file);
  // A failed mapping is no error here, as Paint falls back to mapping single strokes. It is set
  // before any callable holds the painting.
  painting->whole = MappedFileBytes::Map(
      file.file, 0, std::uint64_t{file.rowBytes} * static_cast<std::uint64_t>(file.height));
  return StrokeCorrections(*painting,
                           [&](TouchedRows& touched, std::size_t k, const CloneBounds& box) {
                             touched.correct = [painting, k, box, wide = file.bits == 16] {
                               return wide ? Paint<std::uint16_t>(*painting, k, box)
                                           : Paint<std::uint8_t>(*painting, k, box);
                             };
                           });
}

}  // namespace vq
