/*
 * Keeps the reader and the builder from decoding the same file at once. Each side's begin function
 * compares the other side's file and records its own under one mutex, so two simultaneous claims
 * cannot both succeed. Each side has a single slot, and an empty name means idle; a second begin
 * on the same side replaces the first name.
 */
#include "raw/raw_decode_handshake.h"

#include <cctype>
#include <condition_variable>
#include <mutex>

namespace vq {
namespace {

struct Handshake {
  std::mutex mutex;
  std::condition_variable builderDone;
  std::string builderFile;  // the builder's current file
  std::string readerFile;   // the reader's busy file
  std::function<void(const std::string&)> notice;
  std::function<void(bool)> waitNotice;
};

Handshake& Shared() {
  static Handshake handshake;
  return handshake;
}

// An empty name matches nothing, so an idle side blocks nobody. The casts are needed because
// std::tolower is undefined for negative char values.
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

bool ReaderBeginsDecode(const std::string& path) {
  Handshake& h = Shared();
  const std::lock_guard lock(h.mutex);
  if (SameFile(h.builderFile, path)) return false;
  h.readerFile = path;
  return true;
}

void WaitForBuilder(const std::string& path) {
  Handshake& h = Shared();
  // The notice is copied under the lock and called outside it, so that it may itself call these
  // functions without a deadlock.
  std::function<void(bool)> waitNotice;
  {
    const std::lock_guard lock(h.mutex);
    if (!SameFile(h.builderFile, path)) return;
    waitNotice = h.waitNotice;
  }
  if (waitNotice) waitNotice(true);
  {
    std::unique_lock lock(h.mutex);
    // The condition is tested before sleeping, so a builder that finished between the two locks is
    // not waited for. A builder that has moved on to another file also ends the wait.
    h.builderDone.wait(lock, [&] { return !SameFile(h.builderFile, path); });
  }
  if (waitNotice) waitNotice(false);
}

void ReaderEndsDecode(const std::string& path, bool cached) {
  Handshake& h = Shared();
  std::function<void(const std::string&)> notice;
  {
    const std::lock_guard lock(h.mutex);
    // A name that another begin has since put in the slot stays.
    if (SameFile(h.readerFile, path)) h.readerFile.clear();
    notice = h.notice;
  }
  if (cached && notice) notice(path);
}

bool BuilderBeginsDecode(const std::string& path) {
  Handshake& h = Shared();
  const std::lock_guard lock(h.mutex);
  if (SameFile(h.readerFile, path)) return false;
  h.builderFile = path;
  return true;
}

void BuilderEndsDecode() {
  Handshake& h = Shared();
  {
    const std::lock_guard lock(h.mutex);
    h.builderFile.clear();
  }
  h.builderDone.notify_all();
}

std::string BuilderCurrentFile() {
  Handshake& h = Shared();
  const std::lock_guard lock(h.mutex);
  return h.builderFile;
}

void SetRawFileCachedNotice(std::function<void(const std::string& path)> notice) {
  Handshake& h = Shared();
  const std::lock_guard lock(h.mutex);
  h.notice = std::move(notice);
}

void SetBuilderWaitNotice(std::function<void(bool waiting)> notice) {
  Handshake& h = Shared();
  const std::lock_guard lock(h.mutex);
  h.waitNotice = std::move(notice);
}

}  // namespace vq
