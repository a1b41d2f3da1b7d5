/*
 * Holds one process-wide maker record behind a mutex; both functions copy the whole struct under
 * the lock, so `reads` and `make` come from the same registration.
 */
#include "formats/camera_raw_registration.h"

#include <mutex>

namespace vq {
namespace {

std::mutex& MakerLock() {
  static std::mutex lock;
  return lock;
}
CameraRawReaderMaker& Maker() {
  static CameraRawReaderMaker maker;
  return maker;
}

}  // namespace

void RegisterCameraRawReader(CameraRawReaderMaker maker) {
  const std::lock_guard guard(MakerLock());
  Maker() = maker;
}

CameraRawReaderMaker RegisteredCameraRawReader() {
  const std::lock_guard guard(MakerLock());
  return Maker();
}

}  // namespace vq
