#include "ui/owner_state_accessors.h"

#include <mutex>

namespace vq {
namespace {

struct Registration {
  std::mutex lock;
  OwnerStateAnswers answers;
};

// The application's answers: one table per process, like the other services tables.
Registration& Registered() {
  static Registration registration;
  return registration;
}

// A copy, so that an answer runs without the lock (it may take locks of its own).
OwnerStateAnswers Current() {
  Registration& r = Registered();
  const std::lock_guard guard(r.lock);
  return r.answers;
}

}  // namespace

void SetOwnerStateAnswers(OwnerStateAnswers answers) {
  Registration& r = Registered();
  const std::lock_guard guard(r.lock);
  r.answers = std::move(answers);
}

bool UseHighBitPreview() {
  const OwnerStateAnswers a = Current();
  return a.highBitPreview && a.highBitPreview();
}

bool HasKodachromeProfile() {
  const OwnerStateAnswers a = Current();
  return a.kodachromeProfileNamed && a.kodachromeProfileNamed();
}

void ReleaseSeparationTables() {
  const OwnerStateAnswers a = Current();
  if (a.releaseSeparationTables) a.releaseSeparationTables();
}

void UpgradeStoredFrameRecords() {
  const OwnerStateAnswers a = Current();
  if (a.upgradeStoredFrameRecords) a.upgradeStoredFrameRecords();
}

}  // namespace vq
