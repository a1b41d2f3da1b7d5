#include "ui/batch_notice.h"

#include <mmsystem.h>

#include "ui/message_dialogs.h"
#include "ui/small_records.h"
#include "core/module_instance.h"
#include "core/system_library.h"

namespace vq {

namespace {

constexpr int kBatchEndSound = 230;
const FourCC kFrameCountType = MakeFourCC("FCNT");

// The multimedia library is bound only while the sound plays: importing it would keep
// a dozen kernel handles behind on every unload of the module under some platforms.
using PlaySoundProc = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);

}  // namespace

void NotifyBatchFinished(HWND owner, ResourceFile preferences, ResourceFile device) {
  (void)ClearBatchMarker(preferences);
  (void)DeleteIndRecord(device, kFrameCountType, 1);
  const bool soundWanted = !BatchSoundOff(preferences);
  const SystemLibrary multimedia = soundWanted ? SystemLibrary("winmm.dll") : SystemLibrary();
  const auto playSoundProc = multimedia.Find<PlaySoundProc>("PlaySoundA");
  // The module may carry no sound: then none plays.
  const bool playing =
      playSoundProc && playSoundProc(MAKEINTRESOURCEA(kBatchEndSound), ModuleInstance(),
                                     SND_RESOURCE | SND_ASYNC | SND_NODEFAULT) != FALSE;
  bool playSound = soundWanted;
  RunBatchEndDialog(owner, &playSound);
  SetBatchSoundOff(preferences, !playSound);
  if (playing) playSoundProc(nullptr, nullptr, 0);
}

}  // namespace vq
