#pragma once
// The processor features that the SIMD code paths may use: read with the processor's
// identification instruction, and each confirmed by running one of its instructions, since
// a processor or a system may report a feature that it does not let a program use.
#include "core/cpu_feature_flags.h"

namespace vq {

enum class CpuFeature { Mmx, Sse, Sse2, Amd3dNow };
// Runs one instruction of the feature's set; false when the processor refused it.
using FeatureTrial = bool (*)(CpuFeature feature);

// Writes 1 into each flag whose feature is reported and runs (`trial`; with none, reported
// is enough), 0 into the others.
void ProbeCpuFeatures(CpuFeatureFlags* flags, FeatureTrial trial);

}  // namespace vq
