#pragma once
// The per-folder thumbnail cache: one hidden file "QZthumbs(Quibo).thdb" in each image
// folder, one row per image file, valid while the file's size and last-write time are
// unchanged. Every access in the process is serialised by the thumbnail-cache lock, made at
// the application's start. One folder's storage may be held open across operations so that
// a whole run writes its rows with one commit. No cache is kept on removable drives.
// Paths are ANSI, folders end in a backslash.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vq {

inline constexpr char kThumbnailCacheFileName[] = "QZthumbs(Quibo).thdb";

// A decoded thumbnail: top-down 32-bit pixels (blue, green, red, 0), `width` x `height`.
struct ThumbnailPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
};

// Creates and deletes the process-wide lock together with the cache's state; every other
// operation does nothing (and fails) outside this lifetime. The deletion comes after every
// thread that uses the cache has ended; a storage still held is committed then.
void InitThumbnailCacheLock();
void DeleteThumbnailCacheLock();

// The folder the light table shows; the purge works on it.
void SetThumbnailCacheFolder(const std::string& folder);

// Holds the storage of the path's folder open (created when missing) until the release,
// which commits it once. False when one is already held or none can be opened.
[[nodiscard]] bool HoldFolderThumbnailCache(const std::string& path);
[[nodiscard]] bool ReleaseFolderThumbnailCache();

// The file's row, when valid for the file as it is now and at least `minimumSize` on its
// larger side, decoded into the box at the smallest JPEG scale that covers it; its EXIF
// orientation beside. A stale or undecodable row is removed.
[[nodiscard]] bool ReadCachedThumbnail(const std::string& path, int boxWidth, int boxHeight,
                                       int minimumSize, ThumbnailPixels& thumbnail,
                                       std::int32_t& orientation);
// Appends a row for the file as it is now with these pixels; nothing is reported.
void WriteCachedThumbnail(const std::string& path, const ThumbnailPixels& thumbnail,
                          std::int32_t orientation);

// Removes every row of the shown folder whose name is not among `keptNames` (sorted
// without regard to case); an empty list removes all rows.
void PurgeThumbnailCache(std::span<const std::string> keptNames);

// Applies a lossless JPEG transform (1 mirror horizontally, 2 vertically, 5 quarter turn)
// to the file's stored thumbnail; for files that were transformed the same way.
void TransformCachedThumbnail(const std::string& path, int transform);
// Carries the source's row, under the source's name, into the destination's folder cache
// with the destination file's size and time.
void CopyCachedThumbnail(const std::string& sourcePath, const std::string& destinationPath);
void DeleteCachedThumbnail(const std::string& path);
void RenameCachedThumbnail(const std::string& path, const std::string& newName);
// All paths lie in the folder of the first; one commit.
void DeleteCachedThumbnails(std::span<const std::string> paths);
void DeleteThumbnailCacheFile(const std::string& folder);

// The JPEG conversions of the stored thumbnails (RGB, 8 bits, 72 dpi, default quality):
// decoding scales by 1/1, 1/2, 1/4 or 1/8, the smallest scale whose image still covers the
// box in one direction at least.
[[nodiscard]] bool DecodeThumbnailJpeg(std::span<const std::uint8_t> data, int boxWidth,
                                       int boxHeight, ThumbnailPixels& thumbnail);
[[nodiscard]] bool EncodeThumbnailJpeg(const ThumbnailPixels& thumbnail,
                                       std::vector<std::uint8_t>& data);

}  // namespace vq
