#pragma once
// Placed strokes as corrections of an image of planar rows in a file (each row its planes
// one after another), so that they can be painted while the image's rows stream in, and
// strokes that touch different pixels at the same time.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/file_handle.h"
#include "dust/temp_image_fill.h"
#include "retouch/clone_replay.h"

namespace vq {

struct PlanarCloneFile {
  FileHandle file;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t rowBytes = 0;
  int bits = 8;      // 8 or 16
  int channels = 3;  // 1 or 3
};

// One correction a stroke, in the strokes' order, each touching the pixels its dabs read and
// paint. The file must already have its full length and stay open while they live. They
// paint through one mapping of the whole file or, where that cannot be had, each through a
// mapping of its own rows. None when the rows cannot hold the image or the file is short.
[[nodiscard]] std::optional<std::vector<TouchedRows>> CloneStrokeCorrections(
    std::vector<PlacedCloneStroke> strokes, const CloneReplayTarget& target,
    const PlanarCloneFile& file);

// The same painting the rows a fill holds in memory (rows of the file's geometry); the file
// is not touched.
[[nodiscard]] std::optional<std::vector<TouchedRows>> CloneStrokePaints(
    std::vector<PlacedCloneStroke> strokes, const CloneReplayTarget& target,
    const PlanarCloneFile& geometry);

}  // namespace vq
