// The notices of the workers reach the window with their records, and the window takes
// only records this process posted; the cache file is hidden.
#include <doctest/doctest.h>

#include <windows.h>

#include <filesystem>

#include "formats/sample_images.h"
#include "lighttable/light_table_notices.h"
#include "lighttable/light_table_workers.h"
#include "lighttable/thumbnail_bitmap.h"

namespace vq {
namespace {

// A message-only window that receives the notices, for the test's thread.
struct NoticeWindow {
  // A message-only window is never shown and gets no broadcasts. Being a member initialiser, it
  // exists before the constructor body registers it.
  HWND window =
      CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  NoticeWindow() { SetLightTableNoticeWindow(window); }
  ~NoticeWindow() {
    // The target is withdrawn first, so notices left over can be discarded without new ones being
    // sent to this window; the window itself goes last.
    SetLightTableNoticeWindow(nullptr);
    DiscardLightTableNotices();
    DestroyWindow(window);
  }
  // The next WM_COMMAND posted to the window, waiting up to a few seconds.
  bool Next(MSG& message) const {
    // Polling 500 times at 10 ms gives up after about five seconds, so a lost notice fails the
    // test instead of hanging it. The filter leaves other messages queued.
    for (int i = 0; i < 500; ++i) {
      if (PeekMessageA(&message, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) return true;
      Sleep(10);
    }
    return false;
  }
};

TEST_CASE("a posted record is taken once, under its own code only") {
  const NoticeWindow w;
  REQUIRE(w.window != nullptr);
  PostRawFileCached("C:\\raw\\a.dng");
  MSG message{};
  REQUIRE(w.Next(message));
  CHECK(LOWORD(message.wParam) == static_cast<WORD>(LightTableNotice::RawFileCached));
  // Asking under the wrong code must not use the record up, as the next call still has to get it.
  CHECK_FALSE(
      TakeLightTableRecord<RawFileCachedRecord>(LightTableNotice::Progress, message.lParam));
  const auto record =
      TakeLightTableRecord<RawFileCachedRecord>(LightTableNotice::RawFileCached, message.lParam);
  REQUIRE(record);
  CHECK(record->path == "C:\\raw\\a.dng");
  // The same message value is worthless once its record has been taken.
  CHECK_FALSE(
      TakeLightTableRecord<RawFileCachedRecord>(LightTableNotice::RawFileCached, message.lParam));
  // A pointer that did not come from here is never used.
  RawFileCachedRecord foreign;
  // The address belongs to a genuine record of the right type, so the refusal can rest only on its
  // never having been posted.
  CHECK_FALSE(TakeLightTableRecord<RawFileCachedRecord>(LightTableNotice::RawFileCached,
                                                        reinterpret_cast<LPARAM>(&foreign)));
}

TEST_CASE("decoding progress is posted when its fiftieth changes") {
  const NoticeWindow w;
  // In fiftieths the four calls give 0, 2, 2 and 6, so the third posts nothing. The very first is
  // posted although its value is 0.
  PostLightTableProgress(0, 1000);
  PostLightTableProgress(40, 1000);
  PostLightTableProgress(41, 1000);  // 2 again
  PostLightTableProgress(11, 100);   // 5.5 rounds up
  std::vector<std::int32_t> posted;
  MSG message{};
  // The posts were made on this thread, so the queue already holds them and no waiting is needed.
  while (PeekMessageA(&message, w.window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    const auto record =
        TakeLightTableRecord<LightTableProgressRecord>(LightTableNotice::Progress, message.lParam);
    REQUIRE(record);
    posted.push_back(record->current);
  }
  CHECK(posted == std::vector<std::int32_t>{0, 40, 11});
}

TEST_CASE("the workers post each thumbnail, then the end, and the cache file is hidden") {
  InitThumbnailCacheLock();
  const NoticeWindow w;
  const test::ScratchFolder folder;
  const std::string image = folder.File("one.jpg").string();
  test::WriteJpeg8(image, 200, 100, 3, false);
  {
    // The block destroys the workers before the file's attributes are read and the cache lock is
    // deleted.
    LightTableWorkers workers;
    workers.StartThumbnailReader({{7, image, true}}, {}, "Reading");
    bool thumbnail = false;
    bool ended = false;
    MSG message{};
    while (!ended && w.Next(message)) {
      const auto code = static_cast<LightTableNotice>(LOWORD(message.wParam));
      // A take under a code of another kind yields null, so one message can be offered to both
      // record types in turn.
      if (auto ready = TakeLightTableRecord<ThumbnailReadyRecord>(code, message.lParam)) {
        thumbnail = ready->item == 7 && ready->path == image && !ready->failed;
        GdiObject<HBITMAP> bitmap = ThumbnailSection(ready->thumbnail.pixels);
        BITMAP info{};
        REQUIRE(GetObjectA(bitmap.Get(), sizeof info, &info) != 0);
        CHECK(info.bmWidth == ready->thumbnail.pixels.width);
      }
      ended = TakeLightTableRecord<ReaderEndedRecord>(code, message.lParam) != nullptr;
    }
    CHECK(thumbnail);
    CHECK(ended);
  }
  const DWORD attributes =
      GetFileAttributesA(folder.File(kThumbnailCacheFileName).string().c_str());
  // The failure value has every bit set and would pass the hidden test below, so a missing file
  // has to be ruled out first.
  REQUIRE(attributes != INVALID_FILE_ATTRIBUTES);
  CHECK((attributes & FILE_ATTRIBUTE_HIDDEN) != 0);
  DeleteThumbnailCacheLock();
}

TEST_CASE("on a removable drive no cache file is made, and thumbnails come all the same") {
  REQUIRE(GetDriveTypeA("R:\\") == DRIVE_REMOVABLE);  // the test prefix's card drive
  InitThumbnailCacheLock();
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::string folder = "R:\\card" + std::to_string(GetCurrentProcessId()) + "\\";
  REQUIRE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string image = folder + "shot.jpg";
  test::WriteJpeg8(image, 200, 100, 3, false);
  RenderedThumbnail result;
  CHECK(RenderThumbnailPixels({image, ThumbnailMode::Store}, result));
  CHECK(result.cached);  // nothing more is to be done for it
  // No cache can be held for this folder either, though the rendering above succeeded and counts
  // as cached.
  CHECK_FALSE(HoldFolderThumbnailCache(image));
  CHECK(GetFileAttributesA((folder + kThumbnailCacheFileName).c_str()) == INVALID_FILE_ATTRIBUTES);
  // The image goes first because Windows removes only empty folders.
  DeleteFileA(image.c_str());
  RemoveDirectoryA(folder.c_str());
  DeleteThumbnailCacheLock();
}

}  // namespace
}  // namespace vq
