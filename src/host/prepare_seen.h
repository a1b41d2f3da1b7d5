#pragma once
// Whether the host prepared this acquisition: set by the prepare selector, cleared by
// finish. The start pass runs differently when it is set.

namespace vq {

[[nodiscard]] bool PrepareSeen();
void NotePrepareSeen();
void ClearPrepareSeen();

}  // namespace vq
