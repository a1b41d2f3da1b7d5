/*
 * Keeps one countdown per thread, so a fault armed on one thread leaves another's steps alone.
 */
#include "core/write_fault.h"

namespace vq {
namespace {

struct WriteFault {
  bool armed = false;
  bool struck = false;
  int stepsToPass = 0;
};
thread_local WriteFault tWriteFault;

}  // namespace

void ArmWriteFault(int stepsToPass) {
  tWriteFault = {true, false, stepsToPass < 0 ? 0 : stepsToPass};
}
void DisarmWriteFault() { tWriteFault = {}; }
bool WriteFaultStruck() { return tWriteFault.struck; }

bool WriteFaultStrikesNow() {
  WriteFault& fault = tWriteFault;
  if (!fault.armed || fault.struck) return false;
  // With stepsToPass 2, two calls return false, the third true, and later ones false until armed
  // again.
  if (fault.stepsToPass > 0) {
    --fault.stepsToPass;
    return false;
  }
  fault.struck = true;
  return true;
}

}  // namespace vq
