#pragma once
// The notices that the light table's workers post to its window: WM_COMMAND with a private
// code and, where data travels, a record in lParam. A record belongs to the registry of live
// records from its posting until the window takes it, so the window accepts only records
// this process posted and never frees a pointer that came from elsewhere. Records still
// queued when the window goes are freed by DiscardLightTableNotices.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "lighttable/raw_cache_builder.h"
#include "lighttable/thumbnail_render.h"

namespace vq {

enum class LightTableNotice : WORD {
  ZoomPreviewBuilt = 0xfff1,
  Progress = 0xfff2,          // LightTableProgressRecord
  ThumbnailReady = 0xfff3,    // ThumbnailReadyRecord
  AlbumFilesCopied = 0xfff4,  // AlbumFilesCopiedRecord
  RawCacheStatus = 0xfff6,    // RawCacheStatusRecord
  RawFileCached = 0xfff7,     // RawFileCachedRecord
  EditIptc = 0xfff8,
  FullScreen = 0xfffb,
  CopyThreadEnded = 0xfffc,  // CopyThreadEndedRecord
  Message = 0xfffe,          // LightTableMessageRecord
  ReaderEnded = 0xffff,      // ReaderEndedRecord
};

struct NoticeRecord {
  virtual ~NoticeRecord() = default;
};

// The pane whose item shows a progress.
enum class ProgressPane : std::int32_t { Overview = 3, Album = 4 };

struct LightTableProgressRecord final : NoticeRecord {
  std::string path;  // the file whose item shows it; empty when the decoding is not the builder's
  std::int32_t current = 0;
  std::int32_t total = 0;
  ProgressPane kind = ProgressPane::Album;
};

enum class MessageKind : std::int32_t { Progress = 0, ImportEnded = 1, FileCopied = 2 };

struct LightTableMessageRecord final : NoticeRecord {
  std::string status;  // for the status line; empty clears it
  std::int32_t current = 0;
  std::int32_t total = 0;
  MessageKind kind = MessageKind::Progress;
  std::string text;  // FileCopied: the copied file's path
};

struct RawCacheStatusRecord final : NoticeRecord {
  std::string albumName;
  std::uint16_t done = 0;
  std::uint16_t toDo = 0;
};

struct RawFileCachedRecord final : NoticeRecord {
  std::string path;
};

struct ThumbnailReadyRecord final : NoticeRecord {
  std::uint64_t run = 0;  // the reader run; an older run's thumbnail is dropped
  std::size_t item = 0;
  std::string path;    // checked against the item before use
  bool quick = false;  // the file's embedded preview: the final thumbnail follows
  bool failed = false;
  RenderedThumbnail thumbnail;
};

struct CopyThreadEndedRecord final : NoticeRecord {
  std::string albumName;
};

// An album's copy worker has copied files (or failed to): the window takes them from it.
struct AlbumFilesCopiedRecord final : NoticeRecord {
  std::string albumName;
};

struct ReaderEndedRecord final : NoticeRecord {
  std::uint64_t run = 0;
  bool cancelled = false;
  MessageId error = 0;  // why a file of the run could not be drawn; 0: all drew
};

// The windows that receive the notices (null: none; posting then does nothing). The print
// layout's window gets a copy of RawFileCached while it is open.
void SetLightTableNoticeWindow(HWND window);

// Posts the record (none for the notices without one) to the light-table window; false
// when there is no window or the post failed (the record is then freed).
bool PostLightTableNotice(LightTableNotice code, std::unique_ptr<NoticeRecord> record);

// The record of a notice the window received, when this process posted it with that code
// and it is a `Record`; null otherwise, and the record then stays where it is. Ownership
// passes to the caller.
[[nodiscard]] std::unique_ptr<NoticeRecord> TakeLightTableNotice(LightTableNotice code,
                                                                 LPARAM lParam,
                                                                 const std::type_info& type);
template <class Record>
[[nodiscard]] std::unique_ptr<Record> TakeLightTableRecord(LightTableNotice code, LPARAM lParam) {
  return std::unique_ptr<Record>(
      static_cast<Record*>(TakeLightTableNotice(code, lParam, typeid(Record)).release()));
}
// Frees every record posted and not taken.
void DiscardLightTableNotices();

// Decoding progress out of `total`, posted only when its fiftieth changes (and always for
// a new decoding at 0).
void PostLightTableProgress(std::int32_t current, std::int32_t total);
void PostLightTableMessage(const std::string& status, std::int32_t total, std::int32_t current,
                           MessageKind kind = MessageKind::Progress, const std::string& text = {});
void PostRawCacheStatus(std::uint16_t toDo, std::uint16_t done, const std::string& albumName);
void PostRawFileCached(const std::string& path);
// "Waiting for background process..." over the desktop while a worker is waited for, and
// its end (calls nest).
void OpenBackgroundWait();
void CloseBackgroundWait();
// A reader waiting for the camera-raw cache builder on the light table's thread shows the
// background wait meanwhile; elsewhere it waits unseen.
void ShowBuilderWait(bool waiting);
// The camera-raw cache builder's reports as notices to the window (its album name empty),
// its thread at the lowest priority.
[[nodiscard]] RawCacheBuilderSink RawCacheNoticeSink();

}  // namespace vq
