#pragma once
// Test seam of every layer that writes files (record stores, preference documents, image
// files): once armed, a given step from now on, on this thread, fails as a full disk or a
// lost volume would, without touching the file. The steps are the writes, length changes,
// flushes and renames of those layers. Nothing arms it outside the tests.
namespace vq {

// The step after `stepsToPass` further steps fails; later steps succeed again.
void ArmWriteFault(int stepsToPass);
void DisarmWriteFault();
// Whether the armed fault has struck since it was armed.
[[nodiscard]] bool WriteFaultStruck();

// Asked by a writing layer before each step: true when this step is the one to fail.
[[nodiscard]] bool WriteFaultStrikesNow();

}  // namespace vq
