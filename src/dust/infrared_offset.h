#pragma once
// The infrared offset kept in the options (in the source's own orientation, pixels of the
// full-size image), and the dust dialog's automatic alignment, which measures it between
// the dialog's two cache images and stores it.
#include <cstdint>

#include "dust/descratch_stage.h"
#include "dust/infrared_registration.h"
#include "prefs/options_record.h"

namespace vq {

// The stored offset; with `oriented` in the image's orientation `o`. Either output may be
// null.
void GetInfraredOffset(const OptionsRecord& options, bool oriented, OffsetOrientation o,
                       std::int16_t* x, std::int16_t* y);
// Stores the components given (either may be null); with `oriented` they are in the image's
// orientation `o`, and a single component goes into the option it maps to.
void SetInfraredOffset(OptionsRecord& options, bool oriented, OffsetOrientation o,
                       const std::int16_t* x, const std::int16_t* y);

// The dialog's two cache images, open, and what the measurement needs of the dialog.
struct InfraredPreviewAlignment {
  FileHandle visible;
  FileHandle infrared;
  std::uint64_t startOffset = 96;  // behind the cache file's header
  std::int32_t width = 0;
  std::int32_t rows = 0;
  std::ptrdiff_t rowBytes = 0;  // of both files, three interleaved 8-bit samples a pixel
  std::int32_t infraredThreshold = 12;
  std::int32_t infraredExtension = 5;
  InfraredSearchWindow window;
  bool negative = false;
  std::uint16_t resolution = 0;  // the frame's scale times its resolution
  DescratchStageCallback progress;
};

// Measures the offset and stores it in image orientation `o` (a component not found keeps
// its stored value); false
// when the measurement failed or was cancelled, the stored offset unchanged. The caller
// refreshes its controls.
[[nodiscard]] bool AlignInfraredPreview(const InfraredPreviewAlignment& alignment,
                                        OffsetOrientation o, OptionsRecord& options,
                                        const DescratchStageSettings& settings = {});

}  // namespace vq
