#include "jobs/job_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vq {
namespace {

namespace fs = std::filesystem;

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The prefix, a blank and the name, the name cut so that the whole fits the name field with
// its terminator.
std::string PrefixedName(const std::string& prefix, const std::string& name) {
  constexpr std::size_t kMostCharacters = sizeof(FrameSettings::name) - 1;
  if (prefix.size() + 1 >= kMostCharacters) return prefix.substr(0, kMostCharacters);
  return prefix + " " + name.substr(0, kMostCharacters - prefix.size() - 1);
}

void SetFrameName(FrameSettings& settings, const std::string& name) {
  std::fill(std::begin(settings.name), std::end(settings.name), '\0');
  std::copy_n(name.begin(), std::min(name.size(), sizeof settings.name - 1), settings.name);
}

std::string FrameNameOf(const FrameSettings& settings) {
  const char* name = settings.name;
  return {name,
          static_cast<std::size_t>(std::find(name, name + sizeof settings.name - 1, '\0') - name)};
}

}  // namespace

JobList::JobList(std::array<std::uint8_t, 64> deviceName,
                 std::array<std::uint8_t, 64> secondDeviceName, std::string name)
    : deviceName_(deviceName), secondDeviceName_(secondDeviceName), name_(std::move(name)) {
  description_.deviceName = deviceName;
}

void JobList::SetDescription(JobDescription description) {
  description_ = std::move(description);
  description_.deviceName = deviceName_;
}

void JobList::SetOutputLocation(const std::string& location, bool noCompare) {
  if (!noCompare && location != description_.outputLocation) modified_ = true;
  description_.outputLocation = location;
}

JobItem* JobList::EntryAt(std::int32_t position) const {
  if (position < 1 || position > Count()) return nullptr;
  return entries_[static_cast<std::size_t>(position - 1)].get();
}

std::vector<const JobItem*> JobList::Entries() const {
  std::vector<const JobItem*> entries;
  entries.reserve(entries_.size());
  for (const auto& entry : entries_) entries.push_back(entry.get());
  return entries;
}

void JobList::AddEntry(std::unique_ptr<JobItem> entry, const FrameCopyPrefixes& prefixes) {
  if (!entry) return;
  MakeFrameNameUnique(entry->settings, prefixes);
  entries_.push_back(std::move(entry));
  modified_ = true;
}

void JobList::InsertEntry(std::int32_t afterPosition, std::unique_ptr<JobItem> entry) {
  if (!entry) return;
  const auto at = afterPosition < 1 || afterPosition > Count() ? entries_.end()
                                                               : entries_.begin() + afterPosition;
  entries_.insert(at, std::move(entry));
  modified_ = true;
}

std::unique_ptr<JobItem> JobList::RemoveEntry(std::int32_t position) {
  if (position < 1 || position > Count()) return nullptr;
  const auto at = entries_.begin() + (position - 1);
  std::unique_ptr<JobItem> entry = std::move(*at);
  entries_.erase(at);
  modified_ = true;
  return entry;
}

void JobList::ResetStatus(std::int32_t position) {
  JobItem* entry = EntryAt(position);
  if (entry == nullptr || entry->GetRunState() == JobRunState::Waiting) return;
  entry->SetRunState(JobRunState::Waiting);
  modified_ = true;
}

bool JobList::HasFrameName(const std::string& name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
    return SameTextIgnoringCase(entry->GetFrameName(), name);
  });
}

void JobList::MakeFrameNameUnique(FrameSettings& settings,
                                  const FrameCopyPrefixes& prefixes) const {
  if (settings.hasName == 0) return;
  const std::string own = FrameNameOf(settings);
  if (!HasFrameName(own)) return;
  std::string name = PrefixedName(prefixes.first, own);
  constexpr int kLastCopyNumber = 99;
  for (int number = 2; HasFrameName(name) && number <= kLastCopyNumber; ++number) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, prefixes.numbered.c_str(), number);
    name = PrefixedName(prefix, own);
  }
  SetFrameName(settings, name);
}

std::int16_t JobList::CountSelectedWaiting(std::span<const std::int32_t> selection) const {
  std::int16_t count = 0;
  for (std::int32_t position : selection) {
    const JobItem* entry = EntryAt(position);
    if (entry != nullptr && entry->GetRunState() == JobRunState::Waiting) ++count;
  }
  return count;
}

bool JobList::NeedsThumbnails() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const auto& entry) { return !entry->HasThumbnail(); });
}

void JobList::MarkSaved(std::string name) {
  name_ = std::move(name);
  hasJobFile_ = true;
  modified_ = false;
  ownsFolder_ = false;
}

bool JobList::MakeFolder(const std::string& jobsFolder) {
  std::error_code error;
  const bool existed = fs::is_directory(JobFolderPath(jobsFolder, name_), error);
  if (!CreateJobFolder(jobsFolder, name_)) return false;
  if (!existed && !hasJobFile_) ownsFolder_ = true;
  return true;
}

std::unique_ptr<JobList> JobFromFile(JobFileContents contents,
                                     std::array<std::uint8_t, 64> secondDeviceName,
                                     std::string name) {
  auto job =
      std::make_unique<JobList>(contents.description.deviceName, secondDeviceName, std::move(name));
  job->SetDescription(std::move(contents.description));
  for (auto& entry : contents.entries) job->InsertEntry(0, std::move(entry));
  job->MarkRead();
  if (!contents.changed) job->MarkSaved(job->Name());
  return job;
}

void DiscardJob(std::unique_ptr<JobList> job, const std::string& jobsFolder) {
  if (!job || !job->OwnsFolder() || jobsFolder.empty() || !IsValidJobName(job->Name())) return;
  std::error_code error;
  fs::remove_all(JobFolderPath(jobsFolder, job->Name()), error);
}

}  // namespace vq
