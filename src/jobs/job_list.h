#pragma once
// One job of the job manager: the device it was made for, its name, where and how its
// results are written, and its entries in order. Positions are 1-based; a position beyond
// the count changes nothing. Every change of the job or an entry marks it modified; a save
// clears that.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "jobs/job_entry.h"
#include "jobs/job_file.h"

namespace vq {

// The texts that rename a frame that is already in the job: "Copy of " and "Copy (%d) of".
struct FrameCopyPrefixes {
  std::string first = "Copy of ";
  std::string numbered = "Copy (%d) of";
};

class JobList {
 public:
  JobList(std::array<std::uint8_t, 64> deviceName, std::array<std::uint8_t, 64> secondDeviceName,
          std::string name);

  [[nodiscard]] const std::string& Name() const { return name_; }
  void Rename(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::array<std::uint8_t, 64>& DeviceName() const { return deviceName_; }
  [[nodiscard]] const std::array<std::uint8_t, 64>& SecondDeviceName() const {
    return secondDeviceName_;
  }

  // Output location, format and options as the job file stores them.
  [[nodiscard]] const JobDescription& Description() const { return description_; }
  void SetDescription(JobDescription description);
  // A location that differs marks the job modified unless `noCompare`.
  void SetOutputLocation(const std::string& location, bool noCompare = false);

  [[nodiscard]] std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  // The entry at the position, or null.
  [[nodiscard]] JobItem* EntryAt(std::int32_t position) const;
  [[nodiscard]] std::vector<const JobItem*> Entries() const;
  // Appends the entry with a frame name unique in the job.
  void AddEntry(std::unique_ptr<JobItem> entry, const FrameCopyPrefixes& prefixes = {});
  // Inserts the entry after the position (0 or beyond the count: at the end), as it is.
  void InsertEntry(std::int32_t afterPosition, std::unique_ptr<JobItem> entry);
  // Removes and gives back the entry at the position; null beyond the count.
  std::unique_ptr<JobItem> RemoveEntry(std::int32_t position);
  // A waiting entry stays as it is; any other becomes waiting.
  void ResetStatus(std::int32_t position);

  [[nodiscard]] bool HasFrameName(const std::string& name) const;
  // Renames a named frame that some entry has already: the prefix, a blank and the name, cut
  // so that it fits the frame's name field; the numbered prefix from 2 on while taken.
  void MakeFrameNameUnique(FrameSettings& settings, const FrameCopyPrefixes& prefixes) const;
  // Selected entries (1-based positions) that are waiting.
  [[nodiscard]] std::int16_t CountSelectedWaiting(std::span<const std::int32_t> selection) const;
  [[nodiscard]] bool NeedsThumbnails() const;

  [[nodiscard]] bool Modified() const { return modified_; }
  void MarkModified() { modified_ = true; }
  // The job was read from or written to its job file.
  [[nodiscard]] bool HasJobFile() const { return hasJobFile_; }
  void MarkSaved(std::string name);
  void MarkRead() { hasJobFile_ = true; }
  // The job's folder was made by this job and holds nothing that a job file names, so that
  // discarding the job takes it away. A job read from its file never owns its folder.
  [[nodiscard]] bool OwnsFolder() const { return ownsFolder_ && !hasJobFile_; }
  void SetOwnsFolder(bool owns) { ownsFolder_ = owns; }
  // The job's folder, made when missing (a job that makes it owns it); false when it cannot
  // be had.
  [[nodiscard]] bool MakeFolder(const std::string& jobsFolder);

  // Set by Stop, tested by the run between entries.
  bool stopRequested = false;
  // The application's batch flag as it was when the editing of an entry began.
  bool savedBatchFlag = false;

 private:
  std::array<std::uint8_t, 64> deviceName_;
  std::array<std::uint8_t, 64> secondDeviceName_;
  std::string name_;
  JobDescription description_;
  std::vector<std::unique_ptr<JobItem>> entries_;
  bool hasJobFile_ = false;
  bool modified_ = false;
  bool ownsFolder_ = false;
};

// The job made from a read job file: its entries, description and name; it has its file.
[[nodiscard]] std::unique_ptr<JobList> JobFromFile(JobFileContents contents,
                                                   std::array<std::uint8_t, 64> secondDeviceName,
                                                   std::string name);

// Discards the job: its folder goes with it only when the job owns it (see OwnsFolder).
void DiscardJob(std::unique_ptr<JobList> job, const std::string& jobsFolder);

}  // namespace vq
