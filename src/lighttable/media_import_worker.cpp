#include "lighttable/media_import_worker.h"

#include <windows.h>

#include <cstdio>

#include "core/callback_guard.h"
#include "formats/iptc_embedding.h"
#include "lighttable/light_table_notices.h"
#include "lighttable/resource_ids.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

// The bar's range fits the notice's 16 bits for any number of pictures.
constexpr std::int32_t kProgressRange = 1000;

}  // namespace

bool MediaImportWorker::Start(MediaImportJob job) {
  if (running_) return false;
  if (thread_.joinable()) thread_.join();
  cancel_ = false;
  running_ = true;
  thread_ = std::thread([this, job = std::move(job)] {
    GuardCallback("MediaImport", [&] { Run(job); });
    running_ = false;
    GuardCallback("MediaImportEnd",
                  [] { PostLightTableMessage("", 0, 0, MessageKind::ImportEnded); });
  });
  return true;
}

void MediaImportWorker::Stop() {
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

MediaImportResult MediaImportWorker::Result() {
  const std::lock_guard lock(mutex_);
  return result_;
}

void MediaImportWorker::Run(const MediaImportJob& job) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
  {
    const std::lock_guard lock(mutex_);
    result_ = {};
  }
  IptcAdder addIptc;
  if (!job.iptc.empty()) {
    addIptc = [&](const std::string& path) { return MergeIptcIntoFile(path, job.iptc).IsOk(); };
  }
  const std::string format = LoadModuleString(IDS_LT_IMPORT_RUNNING);
  MediaImportReport report;
  report.starting = [&](const std::string& name, std::size_t index, std::size_t count) {
    std::vector<char> text(format.size() + name.size() + 1);
    std::snprintf(text.data(), text.size(), format.c_str(), name.c_str());
    const auto done = static_cast<std::int32_t>(index * kProgressRange / count);
    PostLightTableMessage(text.data(), kProgressRange, done);
  };
  report.copied = [&](const std::string& copy) {
    if (!copy.empty()) PostLightTableMessage("", 0, 0, MessageKind::FileCopied, copy);
  };
  const MediaImportResult result =
      ImportCardPictures(job.cardFolder, job.destination, job.pattern, addIptc, cancel_, report);
  const std::lock_guard lock(mutex_);
  result_ = result;
}

}  // namespace vq
