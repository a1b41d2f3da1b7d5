#pragma once
// The output location of save-to-file: the first 'TIFL' record of the preferences store, a
// whole file path or a folder with a base name or naming pattern (at most 255 characters).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/resource_file.h"

namespace vq {

[[nodiscard]] std::optional<std::string> ReadOutputLocation(ResourceFile store);
// Replaces the first record (or adds it); false when the path is too long or the store fails.
[[nodiscard]] bool WriteOutputLocation(ResourceFile store, const std::string& path);

// The output location pointed at another file for one write: the user's record (all of it,
// or its absence) comes back when this goes, whatever ended the write. The record is
// rewritten in place, never removed, so that a failing store cannot lose it.
class OutputLocationSwap {
 public:
  OutputLocationSwap(ResourceFile store, const std::string& path);
  ~OutputLocationSwap();
  OutputLocationSwap(const OutputLocationSwap&) = delete;
  OutputLocationSwap& operator=(const OutputLocationSwap&) = delete;
  // Whether the store now names the path.
  [[nodiscard]] bool Pointed() const { return pointed_; }

 private:
  ResourceFile store_;
  std::array<char, 256> saved_{};
  std::array<char, 64> savedName_{};
  std::int32_t id_ = 0;
  bool hadRecord_ = false;
  bool pointed_ = false;
};

}  // namespace vq
