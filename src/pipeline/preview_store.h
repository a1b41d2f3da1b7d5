#pragma once
// The preview image store and what the preview reads of the application: the 32-bit display
// images, the 16-bit preview in planar rows with its stage chain, and the environment (the
// source, the options, the prescan record, the current frame, the previews folder and the
// hooks into the frame code and the main window). The run that shows the main window owns
// them as one PreviewContext and hands it to every preview function; it is used on the
// user-interface thread.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "color/colour_service.h"
#include "colorcorrect/colour_lut_3d.h"
#include "pipeline/display_conversion.h"
#include "pipeline/frame_list.h"
#include "ui/frame_settings.h"
#include "pipeline/orientation.h"
#include "pipeline/prescan_area.h"
#include "pipeline/preview_stages.h"
#include "pipeline/processing_run.h"
#include "pipeline/source_image.h"
#include "pipeline/store_names.h"
#include "prefs/options_record.h"
#include "ui/packed_dib.h"

namespace vq {

// The host's display of RGB pixel maps: draws `rows` (3 bytes a pixel, top row first)
// into the target. It carries the host's procedure with it.
using HostDisplayPixels = std::function<bool(HDC dc, const RECT& target, const std::uint8_t* rows,
                                             std::int32_t width, std::int32_t height)>;

// The screen transform the environment offers for the current image.
struct DisplayTransformChoice {
  TransformHandle transform = nullptr;
  bool owned = false;  // the preview deletes it after the rendering
  bool greyOutputProfile = false;
};

// How a zoomed preview was built from the large cache of a high-resolution prescan.
enum class PreviewZoomKind : std::uint8_t {
  Unset = 0,
  Magnified = 1,  // from fewer cache pixels than it shows: pixels are repeated
  Sampled = 2,    // from at least as many
};

struct PreviewEnvironment {
  const SourceImageState* source = nullptr;
  const OptionsRecord* options = nullptr;
  FrameSettings* prescanSettings = nullptr;  // the prescan record, written by the prescan
  const FrameSettings* currentFrame = nullptr;
  std::filesystem::path previewsFolder;
  StoreDevice device;
  StoreMode mode;
  HWND previewItem = nullptr;      // the main window's preview control
  PreviewOrientation orientation;  // how the preview shows the image's axes
  bool zoomed = false;             // the preview shows the zoom box
  ZoomBox zoomBox;
  PreviewZoomKind zoomKind = PreviewZoomKind::Unset;  // how a zoom from the large cache was made
  bool noWorker = false;                              // the preview filters are suppressed
  bool skipRendering = false;    // cache loads leave the rendering to the caller
  DisplayColourPath colourPath;  // fast preview mode while a control is dragged
  std::function<DisplayTransformChoice()> displayTransform;
  // The default profile of a negative frame's film into the working space, which the
  // prescan reads the negative through; none when the frame has none.
  std::function<UniqueTransform(const FrameSettings& frame)> defaultNegativeTransform;
  // While the densitometer reads CMYK: the screen colours as the output separation prints
  // them, made for one frame's correction; null otherwise.
  std::function<std::unique_ptr<ColourLut3D>()> separationPreview;
  // The camera-raw development's preview conversion: its curves (when ready) and its matrix,
  // clip level and desaturation switch. False when the engine has none.
  std::function<bool(RawCurves* curves, RawColourParams* params)> rawDevelopment;
  // The frames of the current mode and where each lies in preview pixels (unoriented, cut
  // to the preview), for the frames whose rendering differs from the rest.
  const FrameList* frames = nullptr;
  std::function<std::optional<IntRect>(const FrameSettings& frame)> frameOnPreview;
  // The frame code draws each frame's area corrected into the display image.
  std::function<void(const FrameSettings& frame, bool allFrames)> recomputeFrames;
  // The picture shown before a zoom click started this prescan: it stays on the screen until
  // the new lines cover it (null: the preview starts white).
  const PackedDib* keptPicture = nullptr;
  // Called once per band of a prescan; true stops it.
  std::function<bool()> checkInterrupt;
  // A band of rows of the display image is ready to be shown.
  std::function<void(std::int32_t firstRow, std::int32_t rows)> bandReady;
  // A tool that shows a live preview of its own in the preview control paints it instead.
  std::function<bool(HDC dc, const RECT& rect)> toolPaintsPreview;
  // The preview is to be shown again (the display image changed).
  std::function<void()> repaint;
  // A negative's automatic balance was measured on the preview: the factors go into the
  // current frame (red, green, blue).
  std::function<void(const float (&factors)[3])> balanceMeasured;
  // A prescan completed: the development renews the camera profile, the tone tools may adjust
  // automatically, the screen geometry is stored with a new whole-source cache.
  std::function<void(bool silent, bool cacheWritten)> prescanFinished;
  // A failure the user is to be told of: the message's string id.
  std::function<void(int messageId)> reportError;
};

struct PreviewImageStore {
  PackedDib displayImage;
  PackedDib renderImage;
  PreviewStages stages;
  std::vector<std::uint16_t> preview16;  // width x height x 3 samples in planar rows
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool preview16Valid = false;
  // The whole high-resolution prescan (planar rows, 3 planes), kept for zooming; empty
  // after a prescan at the preview's own resolution.
  std::vector<std::uint16_t> zoomImage16;
  std::int32_t zoomWidth = 0;
  std::int32_t zoomHeight = 0;
  bool prescanRunning = false;
  bool rendering = false;
  DisplayTransformState display;
  PreviewChainInputs chainInputs;
};

// The preview of one run of the main window: its images and what it reads of the
// application, released before the run returns.
struct PreviewContext {
  PreviewContext() = default;
  ~PreviewContext();  // frees the images, the stages downstream first
  PreviewContext(const PreviewContext&) = delete;
  PreviewContext& operator=(const PreviewContext&) = delete;

  PreviewImageStore store;
  PreviewEnvironment env;
};

// Frees the store, then makes both display images (white) and the 16-bit preview (white)
// with its stages. False, with the store empty, when anything cannot be made.
[[nodiscard]] bool AllocatePreviewImages(PreviewContext& preview, std::int32_t height,
                                         std::int32_t width);
void FreePreviewImages(PreviewContext& preview);
// Rows of 3 x width samples (planar), or of width grey samples copied into all three planes.
[[nodiscard]] bool StorePreviewLine(PreviewContext& preview, const std::uint16_t* lines,
                                    std::int32_t row, std::int32_t count, bool grey);

// The preview control's client size in the image's own axes: exchanged when the preview
// shows the image turned by a quarter; 0 x 0 without a control.
[[nodiscard]] SIZE UnorientedPreviewSize(const PreviewContext& preview);

// The environment's display inputs for the prescan record.
[[nodiscard]] bool PrepareDisplayForPrescan(const PreviewContext& preview,
                                            DisplayTransformState& state);

// The cache file of the current mode (the zoom cache while zoomed); empty when no name can
// be made for the device.
[[nodiscard]] std::filesystem::path CurrentPreviewCachePath(const PreviewContext& preview,
                                                            bool zoom);
// The large cache of the current mode; empty when no name can be made for the device.
[[nodiscard]] std::filesystem::path CurrentLargeCachePath(const PreviewContext& preview);
void FreeZoomImage(PreviewContext& preview);

}  // namespace vq
