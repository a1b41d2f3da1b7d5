#pragma once
// The infrared-guided removal of one parameter set on the dust dialog's detail: the visible
// and the infrared detail in memory, analysed over the two cache files they were cut from.
// The analysis (noise level and crosstalk model) is kept by the caller between renders.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/file_handle.h"
#include "core/poly_model.h"
#include "dust/descratch_job.h"
#include "dust/detail_render.h"
#include "dust/dust_mask.h"

namespace vq {

// A cache file as the stage reads it: blue-green-red rows from byte 96.
struct InfraredPreviewCache {
  FileHandle file;  // held open by its owner
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t rowBytes = 0;
};

struct InfraredPreviewRun {
  DetailPixels visible;
  DetailPixels infrared;
  DescratchParams set{};
  DescratchViewMode mode = DescratchViewMode::Corrected;
  const DustMask* mask = nullptr;  // in image pixels; null: the whole image
  std::int32_t dx = 0;             // the detail's origin in image pixels
  std::int32_t dy = 0;
  InfraredPreviewCache visibleCache;
  InfraredPreviewCache infraredCache;
  bool onePlane = false;  // a grey frame: the three channels read one plane
  // From the frame: output resolution, negative, linear output and the six tone tables.
  std::int32_t resolution = 0;
  bool negative = false;
  bool linearOutput = false;
  std::array<const DescratchToneTable*, 6> toneTables{};
  std::int32_t storedOffsetX = 0;
  std::int32_t storedOffsetY = 0;
  // Kept between renders; measured again when missing.
  double noiseLevel = -1.0;
  std::unique_ptr<PolyModel> crosstalkModel;
  bool automatic = false;  // the stage chooses the threshold and extension below
  std::int32_t chosenThreshold = 0;
  std::int32_t chosenExtension = 0;
  std::function<bool(std::int32_t done, std::int32_t total)> progress;  // true: cancel
};

// Runs the set's infrared-guided removal on the detail; false when it failed.
bool RunInfraredPreview(InfraredPreviewRun& run);

}  // namespace vq
