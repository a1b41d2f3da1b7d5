// Operations of this folder that are not built yet: proof printing is off, so no proof is
// ever active and it has no transforms. The file goes when proof printing is built.
#include "color/proof_profile_manager.h"

namespace vq {

bool IsProofActive() { return false; }
bool HasProofTransforms() { return false; }
TransformHandle GetToReferenceTransform() { return nullptr; }
TransformHandle GetFromReferenceTransform() { return nullptr; }

}  // namespace vq
