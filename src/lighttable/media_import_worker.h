#pragma once
// The thread that imports one card's pictures while the light table goes on: it copies at
// the lowest priority, tells the window about each picture by posted notices only, and ends
// at a cancel after the current picture. The owner joins it before its window goes.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lighttable/media_import.h"

namespace vq {

struct MediaImportJob {
  std::string cardFolder;
  std::string destination;  // a folder, made when missing
  std::string pattern;
  std::vector<std::uint8_t> iptc;  // added to every copy; empty: none
};

class MediaImportWorker {
 public:
  MediaImportWorker() = default;
  ~MediaImportWorker() { Stop(); }
  MediaImportWorker(const MediaImportWorker&) = delete;
  MediaImportWorker& operator=(const MediaImportWorker&) = delete;

  // Starts the import; false while one runs. Message notices carry the progress, each copy's
  // path (FileCopied) and the end (ImportEnded).
  bool Start(MediaImportJob job);
  void Cancel() { cancel_ = true; }
  // Cancels and waits for the thread.
  void Stop();
  [[nodiscard]] bool Running() const { return running_; }
  // What the last import did; complete once its end was posted.
  [[nodiscard]] MediaImportResult Result();

 private:
  void Run(const MediaImportJob& job);

  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
  std::mutex mutex_;
  MediaImportResult result_;
  std::thread thread_;  // last: it ends before the members above go
};

}  // namespace vq
