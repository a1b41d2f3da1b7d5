/*
 * Makes, fills and frees the images behind the preview, and collects from its environment what the
 * display transform, the cache paths and the control size need. AllocatePreviewImages empties the
 * store before it starts and again when something cannot be made, so a caller finds either a
 * complete set of images or none. The width and height are set once everything exists, and
 * StorePreviewLine checks incoming rows against that height. The display, size and path functions
 * take the context as const and hand their results back to the caller.
 */
#include "pipeline/preview_store.h"

#include <algorithm>
#include <new>

#include "raw/develop_session.h"

namespace vq {

PreviewContext::~PreviewContext() { FreePreviewImages(*this); }

// The zoom image, the display state and the running flags are not touched, so a zoom image
// outlives a new allocation until FreeZoomImage is called.
void FreePreviewImages(PreviewContext& preview) {
  PreviewImageStore& store = preview.store;
  // The stages were created over the samples of preview16, so they go before that buffer is
  // released.
  FreePreviewStages(store.stages);
  store.displayImage = PackedDib();
  store.renderImage = PackedDib();
  store.preview16.clear();
  store.preview16.shrink_to_fit();
  store.preview16Valid = false;
  store.width = 0;
  store.height = 0;
}

bool AllocatePreviewImages(PreviewContext& preview, std::int32_t height, std::int32_t width) {
  FreePreviewImages(preview);
  PreviewImageStore& store = preview.store;
  const PreviewEnvironment& env = preview.env;
  if (height <= 0 || width <= 0) return false;
  store.displayImage = CreateDib(height, width, 32, true);
  store.renderImage = CreateDib(height, width, 32, true);
  bool made = store.displayImage && store.renderImage;
  if (made) {
    try {
      // The cast comes first so that the whole product is computed in size_t; 600 x 400 gives
      // 720,000 samples.
      store.preview16.assign(static_cast<std::size_t>(width) * height * 3, 0xFFFF);
    } catch (const std::bad_alloc&) {
      made = false;
    }
  }
  store.chainInputs.display = &store.display;
  store.chainInputs.currentFrame = env.currentFrame;
  store.chainInputs.options = env.options;
  store.chainInputs.sourceWidth =
      env.source != nullptr ? static_cast<std::int32_t>(env.source->Info().width) : 0;
  store.chainInputs.mode = env.colourPath.mode;
  const bool raw = env.source != nullptr && env.source->IsCameraRaw();
  // The stages are given the address of preview16, so they are skipped when an image or that
  // buffer is missing.
  made = made && CreatePreviewStages(store.stages, store.preview16.data(), height, width, raw,
                                     &store.chainInputs);
  if (!made) {
    FreePreviewImages(preview);
    return false;
  }
  store.width = width;
  store.height = height;
  FillDibColor(store.displayImage, MakeColourRef(255, 255, 255));
  FillDibColor(store.renderImage, MakeColourRef(255, 255, 255));
  return true;
}

bool StorePreviewLine(PreviewContext& preview, const std::uint16_t* lines, std::int32_t row,
                      std::int32_t count, bool grey) {
  PreviewImageStore& store = preview.store;
  // An empty store has height 0, so it accepts nothing but row 0 with count 0.
  if (lines == nullptr || row < 0 || count < 0 || row + count > store.height) return false;
  const std::size_t w = static_cast<std::size_t>(store.width);
  for (std::int32_t i = 0; i < count; ++i) {
    // At width 100, row 2 begins at sample 600 and its three planes at 600, 700 and 800.
    std::uint16_t* out = store.preview16.data() + (static_cast<std::size_t>(row + i) * 3) * w;
    if (grey) {
      const std::uint16_t* in = lines + i * w;
      for (int p = 0; p < 3; ++p) std::copy_n(in, w, out + p * w);
    } else {
      std::copy_n(lines + i * 3 * w, 3 * w, out);
    }
  }
  return true;
}

namespace {

// The session's development engine: its matrix, clip level and highlight switch, and its
// curves when it has them for the camera.
bool SessionRawDevelopment(RawCurves* curves, RawColourParams* params) {
  RawColourData data{};
  if (GetRawColourData(&data)) {
    std::copy(data.matrix.begin(), data.matrix.end(), params->matrix);
    params->clipLevel = data.clipLevel;
    params->noDesaturation = data.noHighlightBlend;
  }
  RawCurveParameters curve{};
  // A false return speaks of the curves alone: the matrix, clip level and switch copied above
  // still stand in params, and the caller goes on with them.
  if (!RawCurvesAvailable(&curve)) return false;
  for (auto& c : *curves) c.assign(kRawCurveEntries, 0);
  return BuildRawCurveTables((*curves)[0], (*curves)[1], (*curves)[2], kRawCurveEntries, curve);
}

}  // namespace

bool PrepareDisplayForPrescan(const PreviewContext& preview, DisplayTransformState& state) {
  const PreviewEnvironment& env = preview.env;
  if (env.options == nullptr || env.prescanSettings == nullptr || env.source == nullptr)
    return false;
  const ProcessingRunContext run =
      ContextForSource(*env.source, *env.options, env.mode.transparency, true);
  DisplayTransformInputs inputs;
  inputs.tone = run.tone;
  // The preview is held at 16 bits for every source.
  inputs.tone.sixteenBitPreview = true;
  // Without a recorded gamma the source counts as encoded like the run reads it.
  inputs.sourceGamma = run.sourceGamma > 0 ? run.sourceGamma : env.options->General_Gamma_48Bit;
  inputs.cameraRaw = env.source->IsCameraRaw();
  inputs.prescanMonochrome = env.options->Special_Prescan_Monochrome != 0;
  inputs.colourFilter = ColourFilterOf(*env.options);
  // For an internal negative or a monochrome prescan the hook is not called, so no owned transform
  // is handed over that would then need deleting.
  if (env.displayTransform && !inputs.tone.internalNegative && !inputs.prescanMonochrome) {
    const DisplayTransformChoice choice = env.displayTransform();
    inputs.transform = choice.transform;
    inputs.ownsTransform = choice.owned;
    inputs.greyOutputProfile = choice.greyOutputProfile;
  }
  RawCurves curves;
  if (inputs.cameraRaw) {
    const bool curvesReady = env.rawDevelopment ? env.rawDevelopment(&curves, &inputs.raw)
                                                : SessionRawDevelopment(&curves, &inputs.raw);
    // The pointer is to a local, which lives until PrepareDisplayTransform below has returned.
    if (curvesReady) inputs.rawCurves = &curves;
  }
  return PrepareDisplayTransform(state, *env.prescanSettings, inputs);
}

SIZE UnorientedPreviewSize(const PreviewContext& preview) {
  const PreviewEnvironment& env = preview.env;
  RECT client{};
  if (env.previewItem == nullptr || !GetClientRect(env.previewItem, &client)) return {0, 0};
  // A client rectangle starts at 0, 0, so right and bottom are its width and height; an 800 x 600
  // control showing a quarter turn gives 600 x 800.
  return env.orientation.SwapsAxes() ? SIZE{client.bottom, client.right}
                                     : SIZE{client.right, client.bottom};
}

std::filesystem::path CurrentPreviewCachePath(const PreviewContext& preview, bool zoom) {
  const PreviewEnvironment& env = preview.env;
  const auto name =
      zoom ? ZoomCacheFileName(env.device, env.mode) : PreviewCacheFileName(env.device, env.mode);
  // An empty folder gives an empty path too; joined with it, the bare name would be relative to
  // the working directory.
  if (!name || env.previewsFolder.empty()) return {};
  return env.previewsFolder / *name;
}

std::filesystem::path CurrentLargeCachePath(const PreviewContext& preview) {
  const PreviewEnvironment& env = preview.env;
  const auto name = LargePreviewCacheFileName(env.device, env.mode);
  if (!name || env.previewsFolder.empty()) return {};
  return env.previewsFolder / *name;
}

void FreeZoomImage(PreviewContext& preview) {
  PreviewImageStore& store = preview.store;
  store.zoomImage16 = {};
  store.zoomWidth = 0;
  store.zoomHeight = 0;
}

}  // namespace vq
