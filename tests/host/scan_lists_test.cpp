// The pages' lists, the scan types they choose and the tool buttons' rules.
#include <doctest/doctest.h>

#include <array>
#include <cstring>
#include <vector>

#include "host/open_image_request.h"
#include "host/resource_ids.h"
#include "ui/resource_ids.h"
#include "host/scan_lists.h"
#include "host/scan_tool_buttons.h"
#include "host/scan_type.h"
#include "scan_fixture.h"

namespace vq {
namespace {

using test::MakeContext;
using test::MakeFrame;

// A device depth above the delivered one is written with an arrow: colourBits 48 gives "48->24",
// while 24 gives a plain "24"; greyBits 16 gives "16->8". Entries that cannot be chosen stay in
// the list, so it has seven entries even when no file is written, and the tests ask for
// availability, not absence.
TEST_CASE("scan-type texts follow the device's depths") {
  ListDevice device;
  device.colourBits = 48;
  device.greyBits = 8;
  device.sixteenBit = true;
  const std::vector<ListEntry> entries = BuildScanTypeEntries(device, ListTexts{}, false);
  REQUIRE(entries.size() == 7);
  CHECK(entries[0].text == "48->24 Bit Colour");
  CHECK(entries[1].text == " 8 Bit Grayscale");
  CHECK(entries[2].text == "1 Bit Line Art");  // the blank goes beside the arrow text
  CHECK(EntryAvailable(entries[4]));
  CHECK_FALSE(EntryAvailable(entries[5]));  // HDR entries only when writing files
  CHECK_FALSE(EntryAvailable(entries[6]));
  CHECK(EntryAvailable(BuildScanTypeEntries(device, ListTexts{}, true)[6]));

  device.colourBits = 24;
  device.greyBits = 16;
  CHECK(BuildScanTypeEntries(device, ListTexts{}, true)[0].text == "24 Bit Colour");
  CHECK(BuildScanTypeEntries(device, ListTexts{}, true)[1].text == "16->8 Bit Grayscale");
}

// Positions count from 1. The bit depth alone picks 4 or 5 for 16-bit frames; the HDR flag moves
// them to 6 or 7, and the infrared flag adds 2 more, giving 8 or 9.
TEST_CASE("scan-type position of a frame") {
  struct Row {
    FrameColorMode mode;
    int bits;
    bool hdr;
    bool infrared;
    int position;
  };
  const Row rows[] = {
      {FrameColorMode::Color, 8, false, false, 1}, {FrameColorMode::Color, 16, false, false, 4},
      {FrameColorMode::Color, 16, true, false, 6}, {FrameColorMode::Color, 16, true, true, 8},
      {FrameColorMode::Grey, 8, false, false, 2},  {FrameColorMode::Grey, 1, false, false, 3},
      {FrameColorMode::Grey, 16, false, false, 5}, {FrameColorMode::Grey, 16, true, false, 7},
      {FrameColorMode::Grey, 16, true, true, 9},
  };
  // Each row starts from a fresh frame, so a flag set for one row cannot affect the next.
  for (const Row& row : rows) {
    FrameSettings frame = MakeFrame();
    frame.colorMode = row.mode;
    frame.bitsPerSample = static_cast<std::uint8_t>(row.bits);
    frame.highDynamicRange = row.hdr ? 1 : 0;
    frame.infraredWithHdr = row.infrared ? 1 : 0;
    CHECK(ScanTypePosition(frame) == row.position);
  }
}

// The device's abilities decide which filters are listed, so a list position means nothing without
// the list it came from. The order of the codes is part of the expectation, and it does not follow
// their numeric values.
TEST_CASE("filter list") {
  ListDevice device;
  device.descreening = false;
  device.autoSharpen = true;
  device.moreSharpenLevels = 1;
  device.lessSharpenLevels = 2;
  const std::vector<FilterType> list = BuildFilterList(device);
  const std::vector<int> codes(list.size());
  std::vector<int> values;
  for (FilterType code : list) values.push_back(static_cast<int>(code));
  CHECK(values == std::vector<int>{0, 6, 5, 4, 9, 1, 7});

  device.descreening = true;
  const std::vector<FilterType> full = BuildFilterList(device);
  CHECK(FilterListPosition(full, FilterType::AdaptiveFilterVariant) == 1);
  const int descreen = FilterListPosition(full, FilterType::Descreen);
  // One list entry can stand for two codes, and the third argument settles which is meant. At the
  // position of Descreen, DescreenAndSharpen is kept, while None gives plain Descreen. The
  // adaptive entry keeps its variant in the same way.
  CHECK(FilterCodeAtPosition(full, descreen, FilterType::DescreenAndSharpen) ==
        FilterType::DescreenAndSharpen);
  CHECK(FilterCodeAtPosition(full, descreen, FilterType::None) == FilterType::Descreen);
  const int adaptive = FilterListPosition(full, FilterType::AdaptiveFilter);
  CHECK(FilterCodeAtPosition(full, adaptive, FilterType::AdaptiveFilterVariant) ==
        FilterType::AdaptiveFilterVariant);
  // A position beyond the end of the list still gives a filter, UnsharpMask, and not a failure.
  CHECK(FilterCodeAtPosition(full, 99, FilterType::None) == FilterType::UnsharpMask);
}

// Reading a position and selecting the result must lead back to the same position, for each entry
// and for both kinds of host. The number of entries and their meaning depend on ownHost, so both
// calls need the same value of it.
TEST_CASE("scan modes read back what was selected") {
  for (bool ownHost : {false, true}) {
    for (int position = 1; position <= ScanModeEntryCount(ownHost); ++position) {
      CAPTURE(ownHost);
      CAPTURE(position);
      CHECK(SelectScanMode(ReadScanModeSelection(position, ownHost), ownHost) == position);
    }
  }
  CHECK(ReadScanModeSelection(2, true).batch);
  CHECK(ReadScanModeSelection(1, true).toFile);
}

TEST_CASE("originals and positive or negative") {
  ListDevice device;
  device.reflective = true;
  device.transparency = false;
  const OriginalList list = BuildOriginalEntries(device, "Reflective", "Transparency", true, -1);
  CHECK_FALSE(list.transparency);
  CHECK_FALSE(EntryAvailable(list.entries[1]));
  CHECK(list.selected == 1);

  // A negative is stored as 2 plus its film profile, so profile 3 gives 5, and 5 reads back as a
  // negative with profile 3. The values 0 and 1 are left for the cases without a negative.
  CHECK(PositiveNegativeValue(true, true, true, 3) == 0);
  CHECK(PositiveNegativeValue(true, false, true, 3) == 5);
  CHECK(PositiveNegativeValue(false, true, false, 0) == 1);
  const PositiveNegativeChoice film = PositiveNegativeFromValue(5);
  CHECK(film.negative);
  CHECK(film.filmProfile == 3);
  CHECK(PositiveNegativeFromValue(0).positive);
}

// The steps build on one frame. With equal colour blocks GoldTones fits; a single differing shadow
// value rules out GoldTones, Evening and UserDefined, but not HsCast.
TEST_CASE("image type fits the tone blocks") {
  FrameSettings frame = MakeFrame();
  const ImageTypeCheck check{};
  CHECK(ImageTypeFits(frame, ImageType::GoldTones, check, false));
  frame.tone[2].shadow = 10;  // the colour blocks differ
  CHECK_FALSE(ImageTypeFits(frame, ImageType::GoldTones, check, false));
  CHECK_FALSE(ImageTypeFits(frame, ImageType::Evening, check, false));
  CHECK(ImageTypeFits(frame, ImageType::HsCast, check, false));
  CHECK_FALSE(ImageTypeFits(frame, ImageType::UserDefined, check, false));
  // Landscape goes by the contrast of the three colour blocks: it fits at 15, although
  // tone[2].shadow is still 10 and the blocks still differ.
  frame.tone[1].contrast = frame.tone[2].contrast = frame.tone[3].contrast = 15;
  CHECK(ImageTypeFits(frame, ImageType::Landscape, check, false));
  CHECK(ImageTypeFits(frame, ImageType{14}, check, true));  // a user preset
}

// One frame passes through all the selections, so each step starts from what the step before left
// behind. Their order therefore matters to the expected values.
TEST_CASE("scan types change the frame") {
  const ScanDevice device = MakeContext().device;
  FrameSettings scanSettings = MakeFrame();
  // Differs from the frame's own 2.0, so that the checks can tell which of the two a scan type
  // takes.
  scanSettings.qFactor = 1.5;

  FrameSettings frame = MakeFrame();
  frame.rotationAngle = 0.17f;
  frame.filterType = FilterType::UnsharpMask;
  ScanTypeOutcome outcome =
      SelectScanType(&frame, static_cast<int>(ScanType::LineArt), scanSettings, device);
  CHECK(frame.bitsPerSample == 1);
  CHECK(frame.qFactor == 1.0);
  // The resolution follows from Q-factor times screen ruling: 1.0 x 150 for line art, and 1.5 x
  // 150 = 225 once colour is chosen again.
  CHECK(frame.outputResolution == 150);
  CHECK(frame.filterType == FilterType::None);
  CHECK(outcome.rotationRemoved);
  CHECK(frame.rotationAngle == 0.0f);
  CHECK(frame.areaWidth == frame.unrotatedRect[2]);

  (void)SelectScanType(&frame, static_cast<int>(ScanType::Colour), scanSettings, device);
  // Line art had forced the factor to 1.0; the return to colour takes 1.5 from scanSettings, not
  // the 2.0 the frame began with.
  CHECK(frame.qFactor == 1.5);
  CHECK(frame.outputResolution == 225);
  CHECK(frame.colorMode == FrameColorMode::Color);

  // Set again because line art cleared it. The 48-bit type keeps the filter, and the HDR type is
  // the one that drops it.
  frame.filterType = FilterType::UnsharpMask;
  (void)SelectScanType(&frame, static_cast<int>(ScanType::Colour48), scanSettings, device);
  CHECK(frame.filterType == FilterType::UnsharpMask);
  (void)SelectScanType(&frame, static_cast<int>(ScanType::ColourHdr), scanSettings, device);
  CHECK(frame.filterType == FilterType::None);
  CHECK(frame.highDynamicRange == 1);

  // The infrared type replaces the frame's dust-removal mode with its own, and leaving that type
  // must bring back the mode set here. The outcome reports both changes to the caller.
  frame.descratchMode = DustRemovalMode::DeviceInfraredClean;
  outcome =
      SelectScanType(&frame, static_cast<int>(ScanType::GreyHdrInfrared), scanSettings, device);
  CHECK(frame.descratchMode == kInfraredDescratchMode);
  CHECK(outcome.infraredChanged);
  outcome = SelectScanType(&frame, static_cast<int>(ScanType::Grey), scanSettings, device);
  CHECK(frame.descratchMode == DustRemovalMode::DeviceInfraredClean);
  CHECK(outcome.infraredTagRemoved);
  CHECK(frame.highDynamicRange == 0);

  frame.outputResolution = 32000;  // above 1500 x 1000 % / 100 %
  (void)SelectScanType(&frame, static_cast<int>(ScanType::Grey), scanSettings, device);
  CHECK(frame.outputResolution == 15000);
  // The ruling is brought into line with the limited resolution: 15000 / 1.5 = 10000.
  CHECK(frame.screenRuling == 10000);
}

// The choices are applied to the same frame in turn, so each must also clear what the one before
// it set: going from DescreenAndSharpen to AutoDescreen swaps the two automatic settings, and
// UnsharpMask switches descreening off.
TEST_CASE("filter choices set the descreening fields") {
  const ScanDevice device = MakeContext().device;
  FrameSettings frame = MakeFrame();
  // Set beforehand so that the check after AutoDescreen can show it being cleared.
  frame.moirePreviewOff = 1;
  ApplyFilterChoice(&frame, FilterType::DescreenAndSharpen, device);
  CHECK(frame.descreenSetting == 1);
  CHECK(frame.autoDescreenSettingA == 1);
  CHECK(frame.autoDescreenSettingB == 0);
  ApplyFilterChoice(&frame, FilterType::AutoDescreen, device);
  CHECK(frame.autoDescreenSettingA == 0);
  CHECK(frame.autoDescreenSettingB == 1);
  CHECK(frame.moirePreviewOff == 0);
  ApplyFilterChoice(&frame, FilterType::AutoDescreenStrong, device);
  CHECK(frame.retainText == 1);
  CHECK(frame.autoDescreenSensitivity == 50.0f);
  ApplyFilterChoice(&frame, FilterType::UnsharpMask, device);
  CHECK(frame.descreenSetting == 0);
  frame.scaleX = 0.2f;  // below what the device delivers at 300 dpi
  ApplyFilterChoice(&frame, FilterType::None, device);
  // The smallest scale comes from the lowest device step and the lowest scale percentage: 75 x 10
  // % / 300 = 2.5 %. It is enforced even when the filter chosen is None.
  CHECK(frame.scaleX == doctest::Approx(2.5));
}

// Whether a tool can be used depends on the frame's depth and HDR flag. A 16-bit HDR frame leaves
// only Zoom, while a 1-bit frame still opens Gradation but not Histogram.
TEST_CASE("tool buttons follow the frame's data") {
  FrameSettings frame = MakeFrame();
  frame.bitsPerSample = 16;
  frame.highDynamicRange = 1;
  for (ScanToolButton button : kScanToolButtons) {
    CAPTURE(static_cast<int>(button));
    CHECK(ToolUnavailable(frame, button) == (button != ScanToolButton::Zoom));
  }
  CHECK(ToolButtonState(frame, ScanToolButton::Gradation, {}).bitmap == IDB_TOOL_GRADATION_OFF);

  frame.bitsPerSample = 1;
  frame.highDynamicRange = 0;
  CHECK(ClickOpensTool(frame, ScanToolButton::Gradation));
  CHECK_FALSE(ClickOpensTool(frame, ScanToolButton::Histogram));

  frame = MakeFrame();
  ButtonContext open;
  open.open = true;
  CHECK(ToolButtonState(frame, ScanToolButton::AutoAdjust, open).bitmap == IDB_TOOL_AUTO_OPEN);
  CHECK(ToolButtonState(frame, ScanToolButton::AutoAdjust, open).pushed);
  // The zoom button has more than one picture, so zoomKind picks the bitmap in addition to the
  // open state.
  open.zoomKind = 2;
  CHECK(ToolButtonState(frame, ScanToolButton::Zoom, open).bitmap == IDB_TOOL_ZOOM_OUT_SECOND);
}

// ComputeToolChangeFlags compares the frame with the defaults and stores the results in the frame.
// ToolButtonState is given no defaults, so the flags must be computed before the button's picture
// can show a change.
TEST_CASE("change flags") {
  FrameSettings frame = MakeFrame();
  const ToolDefaults defaults{};
  ComputeToolChangeFlags(&frame, defaults);
  CHECK(frame.gradationInUse == 0);
  CHECK(frame.toneRangeInUse == 0);
  CHECK(frame.colourCorrectionInUse == 0);
  CHECK(frame.channelCorrectionInUse == 0);
  CHECK(ToolButtonState(frame, ScanToolButton::Gradation, {}).bitmap == IDB_TOOL_GRADATION);

  FrameSettings moved = frame;
  // A shift of one curve point in a single colour block is enough to count as a change. The sum is
  // an int, hence the cast back.
  moved.tone[2].inputPoints[3] = static_cast<std::int16_t>(moved.tone[2].inputPoints[3] + 3);
  ComputeToolChangeFlags(&moved, defaults);
  CHECK(moved.gradationInUse == 1);
  CHECK(ToolButtonState(moved, ScanToolButton::Gradation, {}).bitmap == IDB_TOOL_GRADATION_CHANGED);

  // Three separate edits, one for each of the three flags checked below, made on a copy of the
  // unchanged frame.
  FrameSettings levels = frame;
  levels.tone[3].outputMaximum = 250;
  levels.globalCorrectionOffsets[1][2] = 4;
  levels.twelveSectorTable[5][1] = 1;
  ComputeToolChangeFlags(&levels, defaults);
  CHECK(levels.toneRangeInUse == 1);
  CHECK(levels.channelCorrectionInUse == 1);
  CHECK(levels.colourCorrectionInUse == 1);

  FrameSettings master = frame;  // grey frames are judged by the master block only
  master.colorMode = FrameColorMode::Grey;
  master.tone[3].outputMaximum = 250;
  ComputeToolChangeFlags(&master, defaults);
  CHECK(master.toneRangeInUse == 0);
}

// Alt and Shift give the option button different texts, Reset and Reset All, and Alt also turns
// Open into Preview.
TEST_CASE("command button texts") {
  FrameSettings frame = MakeFrame();
  BottomButtonContext context;
  BottomButtonTexts texts = ComputeBottomButtonTexts(&frame, context);
  CHECK(texts.optionString == IDS_BUTTON_OPTIONS);
  CHECK(texts.prescanString == IDS_BUTTON_OPEN);
  CHECK(texts.scanIcon == IDB_SCAN_COLOUR);
  context.altDown = true;
  texts = ComputeBottomButtonTexts(&frame, context);
  CHECK(texts.optionString == IDS_BUTTON_RESET);
  CHECK(texts.prescanString == IDS_BUTTON_PREVIEW);
  // Clears altDown, so that the next texts come from Shift and batch mode alone.
  context = {};
  context.shiftDown = true;
  context.batchMode = true;
  texts = ComputeBottomButtonTexts(&frame, context);
  CHECK(texts.optionString == IDS_BUTTON_RESET_ALL);
  CHECK(texts.scanString == IDS_BUTTON_PROCESS);
  CHECK(CancelButtonString(false, false) == IDS_BUTTON_QUIT);
  CHECK(CancelButtonString(true, false) == IDS_SCAN_BUTTON_CANCEL);
}

// The zone follows from the pointer's share of the width plus its share of the height: 0.66 + 0 is
// MidTone, 0.6 + 0.6 is Highlight and 0.1 + 0.1 is Shadow. The first two sums lie at the limits,
// so a change in precision or comparison can move them to another zone.
TEST_CASE("zones of the highlight-and-shadow button") {
  CHECK(ButtonZoneCursor(66, 0, 100, 100) == ToolZoneCursor::MidTone);  // 0.66 exactly
  CHECK(ButtonZoneCursor(60, 60, 100, 100) ==
        ToolZoneCursor::Highlight);  // 1.2 in single precision
  CHECK(ButtonZoneCursor(10, 10, 100, 100) == ToolZoneCursor::Shadow);
}

// Lays out a request by byte offset: tag at 0, kind at 4, path at 16 and selector at 272. The path
// is copied without its terminator, which the zeroed buffer supplies, so it must be shorter than
// the 256 bytes of its field.
std::vector<std::uint8_t> Request(std::int32_t kind, const char* path, std::uint8_t selector) {
  std::vector<std::uint8_t> data(kOpenImageRequestSize, 0);
  std::memcpy(data.data(), "CSx", 4);
  std::memcpy(data.data() + 4, &kind, 4);
  data[8] = 1;
  std::memcpy(data.data() + 16, path, std::strlen(path));
  data[272] = selector;
  return data;
}

TEST_CASE("open-image requests from other programs") {
  const auto good = ParseOpenImageRequest(Request(2, "C:\\images\\a.tif", 0), 1);
  REQUIRE(good);
  CHECK(good->path == "C:\\images\\a.tif");

  std::vector<std::uint8_t> data = Request(1, "a.tif", 0);
  // The first cut ends inside the four-byte tag, the second just before the selector byte, so a
  // request that lacks only its last field is refused too.
  CHECK_FALSE(ParseOpenImageRequest(std::span(data).first(3), 1));
  CHECK_FALSE(ParseOpenImageRequest(std::span(data).first(272), 1));
  CHECK_FALSE(ParseOpenImageRequest(Request(3, "a.tif", 0), 1));
  CHECK_FALSE(ParseOpenImageRequest(Request(1, "a.tif", 1), 1));
  CHECK_FALSE(ParseOpenImageRequest(Request(1, "", 0), 1));
  data = Request(1, "a.tif", 0);
  // Fills bytes 16 to 271, the whole path field, so the text has no end within it and must be
  // refused, not read on into the selector.
  std::memset(data.data() + 16, 'x', 256);  // no terminator
  CHECK_FALSE(ParseOpenImageRequest(data, 1));
}

}  // namespace
}  // namespace vq
