#include "host/prepare_seen.h"

namespace vq {
namespace {

// Beside the entry's re-entry guard, outside the state block, whose fields stay as they are:
// whether the host's prepare call came, from that call to the finish.
bool prepareSeen = false;

}  // namespace

bool PrepareSeen() { return prepareSeen; }
void NotePrepareSeen() { prepareSeen = true; }
void ClearPrepareSeen() { prepareSeen = false; }

}  // namespace vq
