#pragma once
// The frame's pixel-cloning strokes replayed on the whole-image scan's temporary image.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <windows.h>

#include "core/file_handle.h"
#include "core/resource_file.h"
#include "dust/temp_image_fill.h"
#include "ui/frame_settings.h"

namespace vq {

// The temporary image: headerless planar rows (each row its planes one after another) of
// 8- or 16-bit samples, oriented as the frame's output.
struct CloningTarget {
  std::filesystem::path path;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int64_t rowBytes = 0;
  int bits = 8;
  FrameColorMode colourMode = FrameColorMode::Color;
  bool mirrorX = false;
  bool mirrorY = false;
  bool exchangeAxes = false;
};

// The strokes of the frame's record in `deviceStore` as corrections of the image open as
// `file` (already of its full length), to be painted while its rows stream in. None when the
// frame has no readable record or the target's geometry does not hold the image.
[[nodiscard]] std::optional<std::vector<TouchedRows>> PixelCloningCorrections(
    ResourceFile deviceStore, const FrameSettings& frame, const CloningTarget& target,
    FileHandle file);

// The same painting the rows a fill holds in memory (TouchedRows::paint).
[[nodiscard]] std::optional<std::vector<TouchedRows>> PixelCloningPaints(
    ResourceFile deviceStore, const FrameSettings& frame, const CloningTarget& target);

// Paints the strokes of the frame's record in `deviceStore` on the image, with a progress
// level of its own (`owner` its window). False, leaving the file as it was, when the frame
// has no readable record or the file cannot be mapped.
[[nodiscard]] bool ReplayPixelCloningOnImage(ResourceFile deviceStore, const FrameSettings& frame,
                                             const CloningTarget& target, HWND owner);

}  // namespace vq
