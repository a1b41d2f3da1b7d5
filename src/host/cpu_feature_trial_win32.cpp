/*
 * Finds out whether the processor lets the program use a feature by executing one of its
 * instructions. A vectored exception handler is installed first; the trial then leaves a mark and
 * a resume address in registers, and the handler uses them to turn a refused instruction into the
 * answer 0.
 */
#include "host/cpu_feature_trial.h"

#include <windows.h>

#include "core/win32_callbacks.h"
#include "core/win32_handles.h"

namespace vq {
namespace {

// A trial loads this mark into the counter register and the address after its instruction
// into the data register; a refused instruction is sent there with 0 as the trial's answer.
constexpr DWORD kTrialMark = 0x56515052;

// A vectored handler sees the exceptions of the whole process, so whatever does not come from a
// trial is passed on to the other handlers.
LONG RecoverFromTrial(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  CONTEXT* c = exception->ContextRecord;
  if (code != EXCEPTION_ILLEGAL_INSTRUCTION && code != EXCEPTION_PRIV_INSTRUCTION)
    return EXCEPTION_CONTINUE_SEARCH;
#if defined(__x86_64__)
  // Only the low half is compared, as the trial loads the mark through ecx.
  if (DWORD(c->Rcx) != kTrialMark) return EXCEPTION_CONTINUE_SEARCH;
  c->Rip = c->Rdx;
  c->Rax = 0;
#elif defined(__i386__)
  if (c->Ecx != kTrialMark) return EXCEPTION_CONTINUE_SEARCH;
  c->Eip = c->Edx;
  c->Eax = 0;
#else
  return EXCEPTION_CONTINUE_SEARCH;
#endif
  return EXCEPTION_CONTINUE_EXECUTION;
}

#if defined(__x86_64__)
// The answer register holds 1 beforehand, so an instruction that runs falls through to label 1
// with 1; a refused one is resumed at the same label with 0.
#define VQ_TRIAL(instructions, clobber)                                                         \
  asm volatile("lea 1f(%%rip), %%rdx\n\tmov %1, %%ecx\n\tmov $1, %%eax\n\t" instructions "\n1:" \
               : "=a"(ran)                                                                      \
               : "i"(kTrialMark)                                                                \
               : "rcx", "rdx", clobber, "memory")
#elif defined(__i386__)
#define VQ_TRIAL(instructions, clobber)                                                   \
  asm volatile("mov $1f, %%edx\n\tmov %1, %%ecx\n\tmov $1, %%eax\n\t" instructions "\n1:" \
               : "=a"(ran)                                                                \
               : "i"(kTrialMark)                                                          \
               : "ecx", "edx", clobber, "memory")
#endif

int RunTrial(CpuFeature feature) {
  int ran = 0;
#if defined(VQ_TRIAL)
  switch (feature) {
    case CpuFeature::Mmx:
      // emms frees the register state that MMX shares with the x87 unit, which later
      // floating-point code needs.
      VQ_TRIAL("pxor %%mm0, %%mm0\n\temms", "mm0");
      break;
    case CpuFeature::Sse:
      VQ_TRIAL("xorps %%xmm0, %%xmm0", "xmm0");
      break;
    case CpuFeature::Sse2:
      VQ_TRIAL("xorpd %%xmm0, %%xmm0", "xmm0");
      break;
    case CpuFeature::Amd3dNow:
      VQ_TRIAL("pfrcp %%mm0, %%mm0\n\tfemms", "mm0");
      break;
  }
#undef VQ_TRIAL
#else
  (void)feature;
#endif
  return ran;
}

}  // namespace

bool TryFeatureInstruction(CpuFeature feature) {
  const UniqueExceptionHandler handler{AddVectoredExceptionHandler(
      1, Guarded<"RecoverFromTrial", RecoverFromTrial, EXCEPTION_CONTINUE_SEARCH>::Proc)};
  // Without the handler a refused instruction could end the process, so no trial is made.
  if (!handler) return false;
  return RunTrial(feature) != 0;
}

}  // namespace vq
