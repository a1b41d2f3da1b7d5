#pragma once
// What the frame overlays and the mouse operations on the preview item work with: the item,
// the frames, what the preview shows, its two images and the calls they make into the
// windows above the pipeline (the scan-control window, the densitometer, the main window),
// which those windows fill in.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "pipeline/frame_geometry.h"
#include "pipeline/frame_init.h"
#include "core/preview_mapping.h"
#include "pipeline/dithered_lut.h"
#include "pipeline/frame_list.h"
#include "pipeline/preview_coordinates.h"
#include "ui/packed_dib.h"

namespace vq {

inline constexpr std::int16_t kOutlineStyleOther = 8;  // the grey style of the other frames
inline constexpr std::int16_t kAntsPhases = 8;
inline constexpr COLORREF kDefaultFrameColour = RGB(255, 0, 0);

// Calls out of the frame editing; any may be left empty.
struct FramePreviewCalls {
  // The General and Frame tabs and the output size of the scan-control window.
  std::function<void()> refreshScanFields;
  // The densitometer measures at a point of the main window's client area.
  std::function<void(POINT)> measureDensitometerAt;
  // Corrects a rectangle of the display image with the frame's settings, through the
  // recompute's dithered tables when it holds them; its result is what recomputing the
  // frame's area reports.
  std::function<bool(const FrameSettings&, const PackedDib&, const DibRect&, const DitheredTables&)>
      correctFrameArea;
  // Paints the preview item's background (and the image when there is one).
  std::function<void()> paintPreviewBackground;
  // Posts the start-prescan command to the main window after the film maker changed.
  std::function<void()> postStartPrescan;
  // Frame numbers shown for two seconds after a frame was made current.
  std::function<void()> showFrameNumbers;
  // The device's range of the scale percent for the frame's resolution.
  std::function<float(const FrameSettings&, float scale)> clampScaleToDevice;
  // Runs the drag and drop of the current frame (its settings and picture offered to drop
  // targets; the preview's own target writes the frame's rectangle copy while it runs): the
  // effect when it was dropped, nothing when it was cancelled. Without it the frame is
  // moved by following the mouse on the preview alone.
  std::function<std::optional<DWORD>(const FrameSettings& frame, bool copyAllowed)> dragFrame;
  // The patch grid of the calibration target inside its corners, with the current pen.
  std::function<void(HDC, const PointD (&corners)[4], int rows, int columns, bool whitePenCleared)>
      drawTargetPatchGrid;
  // While the picture-settings window stands in for the scan-control window, it follows
  // every change of a frame (the scan-control window's command 1065).
  std::function<void()> pictureSettingsRefresh;
  // After a frame's area was brought up to date on the item: the picture-settings window's
  // preview and navigator follow (no tool previewing), the densitometer measures again at the
  // cursor (painted), the loupe shows the current frame again (corrected, not restored).
  std::function<void()> invalidatePictureSettingsPreview;
  std::function<void()> measureDensitometerAtCursor;
  std::function<void()> paintLoupeFrameImage;
  // Another frame became current, or the current one changed its colour mode: the tone
  // tools' edited channels and curves follow it.
  std::function<void()> currentFrameChanged;
};

struct FramePreview {
  HWND previewItem = nullptr;
  FrameList* frames = nullptr;
  PreviewView* view = nullptr;
  OrientationSwitches orientation{};
  PreviewOrientation previewOrientation{};      // stored into new frames
  const FrameSettings* scanSettings = nullptr;  // the template of a new frame
  ResourceFile deviceStore;  // the frames' IPTC and pixel-cloning records; may be null
  // New frames take the device's defaults unless the options name a default settings set.
  bool defaultSetNamed = false;
  SourceDeviceFlags device;
  bool deviceAutoFilter = false;      // the device asks for the automatic filter type
  PackedDib* renderImage = nullptr;   // the rendered preview, without frames or shading
  PackedDib* displayImage = nullptr;  // what the item shows
  COLORREF frameColour = kDefaultFrameColour;
  PreviewShade shade = PreviewShade::Dark;  // of the image outside the frames
  HandleLocks locks;
  bool livePreview = true;
  // Set by a tool dialog while it previews: 1 corrects the area inset by one pixel, 99 the
  // whole bounding rectangle without keeping to the turned outline.
  std::int16_t toolPreviewMode = 0;
  bool toolPreviewInset = false;
  // Set by a tool while its control is dragged: frames are corrected in the quick pass.
  bool quickPass = false;
  bool realtimeCorrection = true;  // the options' "Realtime Correction"
  // The source is deeper than 8 bits: a recompute corrects through dithered tables, which it
  // holds here for the length of the call.
  bool ditheredDisplay = false;
  DitheredTables dithered{};
  // The source focuses along a horizontal or a vertical line.
  bool focusLineHorizontal = false;
  bool focusLineVertical = false;
  bool outlineHidden = false;
  std::int16_t marchingPhase = 0;
  // Set while a mouse operation tracks the outline: outlines then invert the screen.
  bool rubberBandDrawing = false;
  bool frameDragActive = false;
  std::int16_t outlineStyle = 0;
  // Calibration-target mode shows the target's corners and patch grid instead of the frames.
  bool calibrationTargetMode = false;
  bool dustDialogOpen = false;  // the ants only advance their phase while it is open
  bool whiteTargetPen = false;
  bool smallTarget = false;
  FramePreviewCalls calls;
};

// The preview's mapping of scan units as it draws them (displayed pixels).
class FramePreviewMapping final : public PreviewMapping {
 public:
  explicit FramePreviewMapping(const FramePreview& preview) : preview_(preview) {}
  [[nodiscard]] ShortRect ScanToPreview(const RectD& scan) const override;
  [[nodiscard]] RectD PreviewToScan(const ShortRect& pixels) const override;

 private:
  const FramePreview& preview_;
};

// The preview space of the item as it is now (client size read on every call).
[[nodiscard]] PreviewSpace CurrentPreviewSpace(const FramePreview& preview);
// The unoriented client rectangle (extents exchanged when the preview exchanges axes).
[[nodiscard]] IntRect UnorientedClientRect(const FramePreview& preview);
[[nodiscard]] IntRect ClientRectOf(const FramePreview& preview);
[[nodiscard]] RectD AreaOf(const FrameSettings& frame);
void SetArea(FrameSettings* frame, const RectD& area);
[[nodiscard]] RectD UnrotatedOf(const FrameSettings& frame);
void SetUnrotated(FrameSettings* frame, const RectD& rect);
void SetAreaCopy(FrameSettings* frame, const RectD& rect);
// The frame's area in displayed preview pixels.
[[nodiscard]] IntRect DisplayedArea(const FramePreview& preview, const FrameSettings& frame);

}  // namespace vq
