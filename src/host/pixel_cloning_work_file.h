#pragma once
// The cloning tool's full-size work file in the previews folder: checked against the picture
// shown, written anew when it no longer matches, and mapped whole while the tool uses it.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/win32_handles.h"
#include "retouch/clone_work_file.h"
#include "ui/frame_settings.h"

namespace vq {

class CloneWorkFile {
 public:
  // Maps the file when it shows `picture` whole; false (and closed) otherwise.
  bool Open(const std::filesystem::path& path, const CloneWorkFilePicture& picture);
  void Close();
  [[nodiscard]] bool Valid() const { return static_cast<bool>(view_); }
  [[nodiscard]] const CloneWorkFileHead& Head() const { return head_; }
  // The first pixel row, after the head.
  [[nodiscard]] const std::uint8_t* Rows() const;

 private:
  KernelHandle file_;
  KernelHandle mapping_;
  UniqueMappedView view_;
  CloneWorkFileHead head_;
};

// The work file's place for the selected device; none without a previews folder.
[[nodiscard]] std::optional<std::filesystem::path> CloneWorkFilePath();

// The picture the work file must show now: the source's size in inches and the present
// camera-raw development.
[[nodiscard]] CloneWorkFilePicture CurrentCloneWorkPicture();

// Opens the work file of `frame`'s picture, writing it first (under the progress text
// "Preparing pixel cloning...") when it is missing or outdated; false when it cannot be had.
[[nodiscard]] bool CreateCloneWorkFile(const std::filesystem::path& path,
                                       const FrameSettings& frame, CloneWorkFile* file);

}  // namespace vq
