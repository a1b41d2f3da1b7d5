#pragma once
// Plain options and the run context of a neutral frame: the run hands on the source's samples.
#include <cstring>

#include "pipeline/processing_run.h"

namespace vq::test {

inline ProcessingRunContext NeutralRunContext(OptionsRecord& options, int bits) {
  std::memset(&options, 0, sizeof options);
  options.General_Interpolation = 1;
  options.General_Gamma_48Bit = 2.2;
  SetInputMode(options, InputColourMode::None);
  ProcessingRunContext context;
  context.options = &options;
  context.tone.workingGamma = 2.2;
  context.sixteenBitProcessing = bits == 16;
  return context;
}

}  // namespace vq::test
