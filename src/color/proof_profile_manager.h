#pragma once
// Proof printing: an image printed on an RGB proof printer as it would look on a CMYK press
// described by a reference profile. The readouts and the preview ask whether a proof is on
// and for its transforms into the reference space and back.
#include "color/colour_service.h"

namespace vq {

// True while the user has proof printing on and its wedge and transforms exist.
[[nodiscard]] bool IsProofActive();
[[nodiscard]] bool HasProofTransforms();
// Internal RGB to the reference CMYK, and back; null while there is none.
[[nodiscard]] TransformHandle GetToReferenceTransform();
[[nodiscard]] TransformHandle GetFromReferenceTransform();

}  // namespace vq
