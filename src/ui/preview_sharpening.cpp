#include "ui/preview_sharpening.h"

#include <mutex>

namespace vq {
namespace {

struct Registration {
  std::mutex lock;
  PreviewFramesFilter filter;
};

// The application's registered filter: one per process, like the other services tables.
Registration& Registered() {
  static Registration registration;
  return registration;
}

}  // namespace

void SetPreviewFramesFilter(PreviewFramesFilter filter) {
  Registration& r = Registered();
  const std::lock_guard guard(r.lock);
  r.filter = std::move(filter);
}

void RunPreviewFramesFilter(const PreviewSharpeningPass& pass) {
  PreviewFramesFilter filter;
  {
    Registration& r = Registered();
    const std::lock_guard guard(r.lock);
    filter = r.filter;
  }
  if (filter) filter(pass);
}

}  // namespace vq
