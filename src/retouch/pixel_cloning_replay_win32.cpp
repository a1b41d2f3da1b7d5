/*
 * Turns a frame's stored cloning strokes into row corrections for the planar temporary image.
 * PlaceFrameStrokes reads the record, moves the strokes to the frame's area and places them at the
 * target's size and orientation. The two builders then hand the placed strokes on, either bound to
 * an open file or to work on rows in memory. ReplayPixelCloningOnImage opens the file itself,
 * builds the corrections and runs them behind a progress window.
 */
#include "retouch/pixel_cloning_replay.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/row_ranges.h"
#include "retouch/clone_file_replay.h"
#include "retouch/clone_replay.h"
#include "retouch/resource_ids.h"
#include "ui/progress_window.h"

namespace vq {

namespace {

// The frame's strokes placed on the target, with the placement and the rows' geometry.
struct PlacedStrokes {
  std::vector<PlacedCloneStroke> strokes;
  CloneReplayTarget placement;
  PlanarCloneFile geometry;
};

// Nullopt means that the strokes cannot be replayed, while a result with no strokes means that
// there is nothing to paint. The callers pass on this difference as nullopt or an empty vector.
std::optional<PlacedStrokes> PlaceFrameStrokes(ResourceFile deviceStore, const FrameSettings& frame,
                                               const CloningTarget& target, FileHandle file) {
  std::optional<CloneStrokeList> list = ReadCloneStrokes(deviceStore, frame.pixelCloningRecordId);
  // The geometry holds the row length in 32 bits, so a longer row is refused here before the cast
  // below could cut it.
  if (!list || target.rowBytes <= 0 || target.rowBytes > UINT32_MAX) return std::nullopt;
  MoveCloneStrokesToArea(*list, {frame.areaLeft, frame.areaTop, frame.areaWidth, frame.areaHeight});
  PlacedStrokes placed;
  CloneReplayTarget& placement = placed.placement;
  placement.width = target.width;
  placement.height = target.height;
  placement.mirrorX = target.mirrorX;
  placement.mirrorY = target.mirrorY;
  placement.exchangeAxes = target.exchangeAxes;
  // 8-bit colour rows come from the processing run as green, red, blue; 16-bit rows as red,
  // green, blue.
  if (target.bits == 8) placement.planeOffsets = {1, 0, 2};
  placed.geometry = {file,          target.width,
                     target.height, static_cast<std::uint32_t>(target.rowBytes),
                     target.bits,   target.colourMode == FrameColorMode::Color ? 3 : 1};
  // A record without strokes is a success, so it returns before the placing, whose failure would
  // give nullopt.
  if (list->strokes.empty()) return placed;
  std::optional<std::vector<PlacedCloneStroke>> strokes = PlaceCloneStrokes(*list, placement);
  if (!strokes) return std::nullopt;
  placed.strokes = std::move(*strokes);
  return placed;
}

}  // namespace

std::optional<std::vector<TouchedRows>> PixelCloningCorrections(ResourceFile deviceStore,
                                                                const FrameSettings& frame,
                                                                const CloningTarget& target,
                                                                FileHandle file) {
  std::optional<PlacedStrokes> placed = PlaceFrameStrokes(deviceStore, frame, target, file);
  if (!placed) return std::nullopt;
  if (placed->strokes.empty()) return std::vector<TouchedRows>{};
  return CloneStrokeCorrections(std::move(placed->strokes), placed->placement, placed->geometry);
}

std::optional<std::vector<TouchedRows>> PixelCloningPaints(ResourceFile deviceStore,
                                                           const FrameSettings& frame,
                                                           const CloningTarget& target) {
  // The rows are painted in memory, so the geometry carries an empty handle.
  std::optional<PlacedStrokes> placed = PlaceFrameStrokes(deviceStore, frame, target, {});
  if (!placed) return std::nullopt;
  if (placed->strokes.empty()) return std::vector<TouchedRows>{};
  return CloneStrokePaints(std::move(placed->strokes), placed->placement, placed->geometry);
}

bool ReplayPixelCloningOnImage(ResourceFile deviceStore, const FrameSettings& frame,
                               const CloningTarget& target, HWND owner) {
  // The corrections are built with the raw handle, so the owner is declared before them and closes
  // the file only after they have run.
  const UniqueFileHandle file(OpenExistingFile(target.path.string().c_str()));
  if (!file) return false;
  std::optional<std::vector<TouchedRows>> strokes =
      PixelCloningCorrections(deviceStore, frame, target, file.Get());
  if (!strokes) return false;
  // Nothing to paint counts as done, and no progress window is opened for it.
  if (strokes->empty()) return true;
  std::unique_ptr<RowWorkers> workers;
  try {
    workers = std::make_unique<RowWorkers>();
  } catch (const std::exception&) {
    // Without workers the strokes are painted in this thread.
  }
  (void)OpenProgress(false, IDS_CLONE_APPLYING, 0, owner, false);
  // RunCorrections gets a null pointer when the workers could not be made.
  const bool replayed = RunCorrections(
      std::move(*strokes), target.height, workers.get(), [](std::size_t done, std::size_t total) {
        (void)UpdateProgress(static_cast<std::int32_t>(done), static_cast<std::int32_t>(total), 0,
                             0, 0, false);
      });
  CloseProgress();
  return replayed;
}

}  // namespace vq
