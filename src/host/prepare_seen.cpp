#include "host/prepare_seen.h"

namespace vq {
namespace {

// A module global that never travels through the host's handle.
bool prepareSeen = false;

}  // namespace

bool PrepareSeen() { return prepareSeen; }
void NotePrepareSeen() { prepareSeen = true; }
void ClearPrepareSeen() { prepareSeen = false; }

}  // namespace vq
