/*
 * Opens a cached file of pixel rows as writable memory, provided its head and length fit the
 * expected picture. CreateCloneWorkFile tries Open first and, on failure, has the file built and
 * goes through Open again, so a new file passes the same checks. File, mapping and view are held
 * and released together, and a failed Open leaves all three empty.
 */
#include "host/pixel_cloning_work_file.h"

#include <array>

#include "host/main_window_state.h"
#include "host/whole_image_scan.h"
#include "pipeline/current_source.h"
#include "pipeline/store_names.h"
#include "raw/develop_session.h"

namespace vq {

bool CloneWorkFile::Open(const std::filesystem::path& path, const CloneWorkFilePicture& picture) {
  Close();
  // Share mode 0 refuses a second handle to the file, so the Close above must come first when the
  // same path is reopened.
  file_.Reset(CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr));
  LARGE_INTEGER size{};
  std::array<std::uint8_t, kCloneWorkFileHeadBytes> bytes{};
  DWORD got = 0;
  if (!file_ || !GetFileSizeEx(file_.Get(), &size) ||
      !ReadFile(file_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
    Close();
    return false;
  }
  // A file shorter than the head still reads successfully, with a smaller `got`; only the bytes
  // read are passed on.
  const std::optional<CloneWorkFileHead> head = ReadCloneWorkFileHead(std::span(bytes).first(got));
  if (!head || !CloneWorkFileShows(*head, static_cast<std::uint64_t>(size.QuadPart), picture) ||
      static_cast<std::uint64_t>(size.QuadPart) > SIZE_MAX) {
    Close();
    return false;
  }
  mapping_.Reset(CreateFileMappingW(file_.Get(), nullptr, PAGE_READWRITE, 0, 0, nullptr));
  if (mapping_) view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
  // Also catches a failed mapping, since Close left the view empty.
  if (!view_) {
    Close();
    return false;
  }
  head_ = *head;
  return true;
}

void CloneWorkFile::Close() {
  // Pointers obtained from Rows() are invalid from here on.
  view_.Reset();
  mapping_.Reset();
  file_.Reset();
  head_ = {};
}

const std::uint8_t* CloneWorkFile::Rows() const {
  return Valid() ? static_cast<const std::uint8_t*>(view_.Get()) + kCloneWorkFileHeadBytes
                 : nullptr;
}

std::optional<std::filesystem::path> CloneWorkFilePath() {
  const PreviewContext* const preview = RunningPreview();
  if (preview == nullptr || preview->env.previewsFolder.empty()) return std::nullopt;
  const std::optional<std::string> name = PixelCloningFileName(preview->env.device);
  if (!name) return std::nullopt;
  return preview->env.previewsFolder / *name;
}

CloneWorkFilePicture CurrentCloneWorkPicture() {
  CloneWorkFilePicture picture;
  const PointD extent = CurrentSourceImage().ScanExtent();
  picture.widthInches = extent.x;
  picture.heightInches = extent.y;
  GetRawDevelopHeaderValues(picture.develop.data());
  return picture;
}

bool CreateCloneWorkFile(const std::filesystem::path& path, const FrameSettings& frame,
                         CloneWorkFile* file) {
  const CloneWorkFilePicture picture = CurrentCloneWorkPicture();
  if (file->Open(path, picture)) return true;
  // The failed Open has already released its exclusive handle, which would otherwise block writing
  // to this path.
  if (!BuildCloneWorkFile(frame, path).IsOk()) return false;
  return file->Open(path, picture);
}

}  // namespace vq
