#pragma once
// The application's state that processing other files changes (the current source, its
// frame, the options and the JPEG options), put back when the processing ends.
#include <filesystem>

#include "formats/output_options.h"
#include "prefs/options_record.h"
#include "ui/frame_settings.h"

namespace vq {

class SavedProcessingState {
 public:
  SavedProcessingState();
  ~SavedProcessingState();
  SavedProcessingState(const SavedProcessingState&) = delete;
  SavedProcessingState& operator=(const SavedProcessingState&) = delete;

 private:
  FrameSettings frame_;
  OptionsRecord options_;
  JpegOptions jpeg_;
  std::filesystem::path source_;
};

}  // namespace vq
