#pragma once
// What one acquisition owns from its start call to its finish: the calibration and grey
// conversion its runs read, the colour engines the final image keeps from the start call, the
// final image's run and the engine that delivers it to the host. The state block points at it
// (it owns, so the block cannot hold it); start frees an earlier one first, and the finish or
// a start that fails frees it.
#include <memory>
#include <optional>

#include "colorcorrect/calibration_tables.h"
#include "host/colour_engines.h"
#include "pipeline/band_engine.h"
#include "pipeline/final_image_run.h"
#include "pipeline/multiscan_bands.h"
#include "pipeline/output_size.h"
#include "pipeline/sample_tile_rotator.h"
#include "pipeline/scaled_bands.h"
#include "pipeline/temp_image_bands.h"
#include "tone/grey_layer.h"
#include "ui/progress_preview.h"

namespace vq {

struct AcquisitionRun {
  // Read by the runs and by the engines below: declared first, so that they go last.
  It8Calibration calibration;
  GreyConversionLayer grey;
  // The start call's film profiles and tone services, kept when it prepared the final image.
  std::unique_ptr<FilmProfiles> filmProfiles;
  std::unique_ptr<EngineToneServices> toneServices;
  // Opened when the main window returns OK (or for the next frame of a batch).
  FinalImageRun finalImage;
  // Over its bands, for a descreening type read at double size.
  std::unique_ptr<ScaledBands> scaledBands;
  // In its place, the image a whole-image filter scan corrected.
  std::unique_ptr<TempImageBands> tempImage;
  // In its place, the merged passes of a multi-pass frame (their files go with it).
  std::unique_ptr<MultiscanBands> multiscan;
  // The image the whole-image descreening left in it, as the host was told of it anew.
  std::optional<HostImageDescription> descreenedImage;
  SampleTileRotator rotator;
  // From the first continue call to the image's end, with the picture of it that grows in
  // the progress window.
  std::optional<BandEngine> delivery;
  std::unique_ptr<ProgressPreview> deliveryPreview;
};

// The acquisition's objects, made on first use.
[[nodiscard]] AcquisitionRun& Acquisition();
// The same, null while none is made.
[[nodiscard]] AcquisitionRun* CurrentAcquisition();
// Frees them, after taking the final image's source and the chain's services that point into
// them. Does nothing while none is made.
void FreeAcquisition();

}  // namespace vq
