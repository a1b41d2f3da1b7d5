// The frame a hot folder gives a file: area, size, name and the descreening switches.
#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "jobs/hotfolder/hot_folder_frame.h"

namespace vq {
namespace {

TEST_CASE("the area: the whole picture, or with cropping the frame's area clamped into it") {
  // The frame reaches from 1.0 to 10.0 across a picture 4.0 wide, so the width is cut to 4.0 - 1.0
  // = 3.0. Vertically it ends at 0.5 + 1.0 = 1.5, inside the height of 3.0, and keeps its height.
  FrameSettings frame{};
  frame.areaLeft = 1.0;
  frame.areaTop = 0.5;
  frame.areaWidth = 9.0;
  frame.areaHeight = 1.0;
  HotFolderRecord folder{};
  folder.cropToScanFrame = 1;
  // The call rewrites the frame it is given, so a copy is cropped and the original stays usable
  // for the second half.
  FrameSettings cropped = frame;
  PrepareHotFolderFrame(cropped, folder, {4.0, 3.0}, 300, "a.tif");
  CHECK(cropped.areaLeft == 1.0);
  CHECK(cropped.areaWidth == 3.0);
  CHECK(cropped.areaHeight == 1.0);
  // Wholly outside: the whole picture.
  frame.areaLeft = 8.0;
  // A left edge of 8.0 lies beyond the picture's width of 4.0, so no overlap is left to clamp to.
  PrepareHotFolderFrame(frame, folder, {4.0, 3.0}, 300, "a.tif");
  CHECK(frame.areaLeft == 0.0);
  CHECK(frame.areaWidth == 4.0);
  CHECK(frame.areaHeight == 3.0);
}

TEST_CASE("image-size modes: 1 keeps the resolution, 2 keeps the scale, others do both") {
  struct Row {
    std::int16_t mode;
    float scale;
    std::int16_t resolution;
  };
  // Every row starts from scale 50 and resolution 150 and passes 240 as the folder's resolution. A
  // 50 or a 150 in the result is thus a kept value, while 100 or 240 was set by the call.
  for (const Row row : {Row{1, 100.0F, 150}, Row{2, 50.0F, 240}, Row{3, 100.0F, 240}}) {
    CAPTURE(row.mode);
    FrameSettings frame{};
    frame.scaleX = frame.scaleY = 50.0F;
    frame.outputResolution = 150;
    HotFolderRecord folder{};
    folder.imageSizeMode = row.mode;
    PrepareHotFolderFrame(frame, folder, {1.0, 1.0}, 240, "a.tif");
    CHECK(frame.scaleX == row.scale);
    CHECK(frame.scaleY == row.scale);
    CHECK(frame.outputResolution == row.resolution);
  }
}

TEST_CASE("the frame is named after its output, within the name field") {
  FrameSettings frame{};
  HotFolderRecord folder{};
  // The sixty characters are cut to one less than the field's size, which leaves room for the
  // terminating zero.
  PrepareHotFolderFrame(frame, folder, {1.0, 1.0}, 0, std::string(60, 'x'));
  CHECK(frame.hasName == 1);
  CHECK(std::strlen(frame.name) == sizeof frame.name - 1);
}

TEST_CASE("descreening switches follow the filter type, earlier ones cleared") {
  FrameSettings frame{};
  frame.filterType = FilterType::AutoDescreenStrong;
  SetDescreenSwitches(frame);
  CHECK(frame.descreenSetting == 1);
  CHECK(frame.autoDescreenSettingB == 1);
  CHECK(frame.retainEdges == 1);
  CHECK(frame.autoDescreenSensitivity == 50.0F);
  frame.filterType = FilterType::DescreenAndSharpen;
  // The same frame is used again without a reset, so switch B, set by the strong type before, has
  // to be cleared by this call.
  SetDescreenSwitches(frame);
  CHECK(frame.autoDescreenSettingA == 1);
  CHECK(frame.autoDescreenSettingB == 0);
  frame.filterType = FilterType::UnsharpMask;
  SetDescreenSwitches(frame);
  CHECK(frame.descreenSetting == 0);
  CHECK(frame.autoDescreenSettingA == 0);
}

}  // namespace
}  // namespace vq
