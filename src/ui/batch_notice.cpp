#include "ui/batch_notice.h"

#include <mmsystem.h>

#include "ui/message_dialogs.h"
#include "ui/small_records.h"
#include "core/module_instance.h"

namespace vq {

namespace {

constexpr int kBatchEndSound = 230;
const FourCC kFrameCountType = MakeFourCC("FCNT");

}  // namespace

void NotifyBatchFinished(HWND owner, ResourceFile preferences, ResourceFile device) {
  (void)ClearBatchMarker(preferences);
  (void)DeleteIndRecord(device, kFrameCountType, 1);
  const bool soundWanted = !BatchSoundOff(preferences);
  // The module may carry no sound: then none plays.
  const bool playing = soundWanted && PlaySoundA(MAKEINTRESOURCEA(kBatchEndSound), ModuleInstance(),
                                                 SND_RESOURCE | SND_ASYNC | SND_NODEFAULT) != FALSE;
  bool playSound = soundWanted;
  RunBatchEndDialog(owner, &playSound);
  SetBatchSoundOff(preferences, !playSound);
  if (playing) PlaySoundA(nullptr, nullptr, 0);
}

}  // namespace vq
