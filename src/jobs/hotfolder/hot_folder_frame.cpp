/*
 * Fits a frame that already holds a hot folder's settings to one opened picture: area, scale,
 * resolution and name, then the descreening switches.
 */
#include "jobs/hotfolder/hot_folder_frame.h"

#include <algorithm>
#include <cstring>

namespace vq {
namespace {

constexpr std::int16_t kKeepScale = 1;
constexpr std::int16_t kSourceResolution = 2;
constexpr float kStrongDescreenLevel = 50.0F;

void CoverWholePicture(FrameSettings& frame, PointD extent) {
  frame.areaLeft = frame.areaTop = 0.0;
  frame.areaWidth = extent.x;
  frame.areaHeight = extent.y;
}

}  // namespace

// Clears the three switches first so none survives from an earlier filter type. The moire preview,
// edge, text and level fields are written only in the cases that set them and otherwise keep their
// values.
void SetDescreenSwitches(FrameSettings& frame) {
  frame.descreenSetting = 0;
  frame.autoDescreenSettingA = 0;
  frame.autoDescreenSettingB = 0;
  switch (frame.filterType) {
    case FilterType::Descreen:
      frame.descreenSetting = 1;
      break;
    case FilterType::DescreenAndSharpen:
      frame.descreenSetting = 1;
      frame.autoDescreenSettingA = 1;
      break;
    case FilterType::AutoDescreen:
      frame.descreenSetting = 1;
      frame.autoDescreenSettingB = 1;
      frame.moirePreviewOff = 0;
      break;
    case FilterType::AutoDescreenSharpen:
      frame.descreenSetting = 1;
      frame.autoDescreenSettingB = 1;
      frame.moirePreviewOff = 1;
      break;
    case FilterType::AutoDescreenStrong:
      frame.descreenSetting = 1;
      frame.autoDescreenSettingB = 1;
      frame.retainEdges = 1;
      frame.retainText = 1;
      frame.autoDescreenSensitivity = kStrongDescreenLevel;
      frame.autoDescreenAdaptation = kStrongDescreenLevel;
      break;
    default:
      break;
  }
}

void PrepareHotFolderFrame(FrameSettings& frame, const HotFolderRecord& folder, PointD extent,
                           std::int32_t resolution, const std::string& outputName) {
  // Left and top are clamped before width and height, whose limits depend on them. In a picture 8
  // wide, left 6 and width 5 become 6 and 2; left 9 becomes 8, leaves width 0 and so takes the
  // whole picture.
  if (folder.cropToScanFrame != 0) {
    frame.areaLeft = std::clamp(frame.areaLeft, 0.0, extent.x);
    frame.areaTop = std::clamp(frame.areaTop, 0.0, extent.y);
    frame.areaWidth = std::clamp(frame.areaWidth, 0.0, extent.x - frame.areaLeft);
    frame.areaHeight = std::clamp(frame.areaHeight, 0.0, extent.y - frame.areaTop);
  }
  // An area that lies wholly outside the picture takes all of it.
  if (folder.cropToScanFrame == 0 || frame.areaWidth <= 0 || frame.areaHeight <= 0) {
    CoverWholePicture(frame, extent);
  }
  // Mode 2 keeps the frame's scale, mode 1 its output resolution; another mode resets the scale
  // and takes the picture's resolution when that is above 0.
  if (folder.imageSizeMode != kSourceResolution) frame.scaleX = frame.scaleY = 100.0F;
  if (folder.imageSizeMode != kKeepScale && resolution > 0) {
    frame.outputResolution = static_cast<std::int16_t>(std::min(resolution, 32767));
  }
  frame.hasName = 1;
  std::memset(frame.name, 0, sizeof frame.name);
  // Copies at most one byte less than the field holds, so the cleared last byte ends a name that
  // had to be cut.
  std::memcpy(frame.name, outputName.data(), std::min(outputName.size(), sizeof frame.name - 1));
  SetDescreenSwitches(frame);
}

}  // namespace vq
