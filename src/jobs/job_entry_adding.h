#pragma once
// New job entries for image files: the settings an image file's entry starts from, the
// entry itself, and the image files of a dropped folder.
#include <memory>
#include <string>
#include <vector>

#include "formats/image_info.h"
#include "jobs/batch_options.h"
#include "jobs/job_entry.h"

namespace vq {

// The chosen settings made to fit the picture: named after the file, its whole area, its
// resolution when kept, no more bits and channels than the file has.
[[nodiscard]] FrameSettings ImageFileEntrySettings(const BatchOptions& options,
                                                   const ImageInfo& info,
                                                   const std::string& fileName);

// The entry of an image file, with the options' processing; none when the file cannot be
// read.
[[nodiscard]] std::unique_ptr<JobItem> MakeImageFileEntry(const BatchOptions& options,
                                                          const std::string& path);

// The entry of a frame of the main window's picture `source`.
[[nodiscard]] std::unique_ptr<JobItem> MakeFrameEntry(const BatchOptions& options,
                                                      const FrameSettings& frame,
                                                      const std::string& source);

// The supported image files directly in the folder (not in its sub-folders), by name.
[[nodiscard]] std::vector<std::string> ImageFilesInFolder(const std::string& folder);

}  // namespace vq
