/*
 * Fills the table of functions through which the file dialogs reach the output option dialogs, the
 * preferences and the pictures of files. The entries that need the preferences store fetch it from
 * the plug-in state when they are called, not when they are installed. A file's picture is
 * rendered, shrunk to fit, mirrored and flipped in place, and last turned or copied into a new
 * bitmap.
 */
#include "host/output_option_services.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/app_folders.h"
#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/win32_handles.h"
#include "formats/output_options_dialogs.h"
#include "host/plugin_state_block.h"
#include "host/requested_orientation.h"
#include "lighttable/thumbnail_render.h"
#include "lighttable/thumbnail_scaling.h"
#include "ui/dialog_items.h"
#include "ui/file_dialogs.h"
#include "ui/quarter_turns.h"

namespace vq {
namespace {

constexpr FourCC kAlbumSettingsType = MakeFourCC("SAtS");
constexpr std::int32_t kAlbumSettingsId = 128;
constexpr const char* kAlbumSettingsName = "SaveToAlbumSettings";

// The size is compared before the bytes are read, so a record of another size leaves the caller's
// buffer untouched. The buffer must hold `size` bytes.
bool ReadAlbumSettings(std::uint8_t* record, std::size_t size) {
  const ResourceFile store = PluginState().preferencesStore;
  std::uint32_t stored = 0;
  // A record of another size is not this one.
  return GetRecordSize(store, kAlbumSettingsType, kAlbumSettingsId, &stored) && stored == size &&
         ReadRecord(store, kAlbumSettingsType, kAlbumSettingsId, record,
                    static_cast<std::uint32_t>(size));
}

// The result is that of the add alone; on a first save there is nothing to delete, and that is no
// failure.
bool WriteAlbumSettings(const std::uint8_t* record, std::size_t size) {
  const ResourceFile store = PluginState().preferencesStore;
  (void)DeleteRecord(store, kAlbumSettingsType, kAlbumSettingsId);
  return AddRecord(store, kAlbumSettingsType, kAlbumSettingsId, record,
                   static_cast<std::uint32_t>(size), kAlbumSettingsName)
      .IsOk();
}

// Mirrors and flips a top-down 32-bit picture in place.
void FlipPixels(std::vector<std::uint32_t>& pixels, int width, int height, bool flip, bool mirror) {
  if (mirror) {
    for (int y = 0; y < height; ++y) {
      const auto row = pixels.begin() + std::ptrdiff_t{y} * width;
      std::reverse(row, row + width);
    }
  }
  if (flip) {
    // Rows change places from the outside in. With 5 rows, 0 swaps with 4 and 1 with 3, and row 2
    // stays; going on past the middle would swap them back.
    for (int y = 0; y < height / 2; ++y) {
      std::swap_ranges(pixels.begin() + std::ptrdiff_t{y} * width,
                       pixels.begin() + std::ptrdiff_t{y + 1} * width,
                       pixels.begin() + std::ptrdiff_t{height - 1 - y} * width);
    }
  }
}

}  // namespace

// On success the caller owns the bitmap and must delete it. On failure neither `bitmap` nor
// `extent` is written.
bool RenderFileThumbnail(const char* path, const RECT& box, HBITMAP* bitmap, RECT* extent) {
  if (path == nullptr || bitmap == nullptr || box.right <= 0 || box.bottom <= 0) return false;
  // The folder's cached thumbnail when it has one, else the image drawn by its reader; it
  // stands as the file's EXIF data says, as the image will open.
  const std::int32_t side = std::max(box.right, box.bottom);
  // The request is a square on the box's longer side, because the orientation is known only after
  // rendering: a box of 200 by 100 asks for 200 by 200.
  RenderedThumbnail rendered;
  if (!RenderThumbnailPixels({path, ThumbnailMode::Display, {side, side}, {side, side}},
                             rendered)) {
    return false;
  }
  const RequestedOrientation upright = OrientationOfExif(rendered.orientation);
  ThumbnailPixels& pixels = rendered.pixels;
  // The fit is worked out for the picture as it will stand, then turned back to the stored sides.
  // Pixels stored as 160 by 120 with a quarter turn are shown as 120 by 160; if that fits as 75 by
  // 100, the stored pixels are resized to 100 by 75.
  const PixelSize shown = upright.turn ? PixelSize{pixels.height, pixels.width}
                                       : PixelSize{pixels.width, pixels.height};
  const PixelSize fitted = FitSizeInRect(shown, {box.right, box.bottom});
  const PixelSize unturned = upright.turn ? PixelSize{fitted.height, fitted.width} : fitted;
  // A picture that exceeds the fit on neither side keeps its pixels, so small ones are not
  // enlarged.
  if (unturned.width < pixels.width || unturned.height < pixels.height) {
    pixels = ResizeThumbnail(pixels, unturned);
  }
  // Read after the resize, which may have replaced the pixels and their size.
  const int width = pixels.width;
  const int height = pixels.height;
  std::vector<std::uint32_t>& drawn = pixels.pixels;
  FlipPixels(drawn, width, height, upright.flip, upright.mirror);
  const int outWidth = upright.turn ? height : width;
  const int outHeight = upright.turn ? width : height;
  BITMAPINFO header{};
  // The negative height makes the bitmap top-down like the rendered rows. At 32 bits a row is
  // exactly four bytes times the width, without padding, so the unturned picture can be copied in
  // one block.
  header.bmiHeader = {sizeof(BITMAPINFOHEADER), outWidth, -outHeight, 1, 32, BI_RGB};
  void* bits = nullptr;
  GdiObject<HBITMAP> section(CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || bits == nullptr) return false;
  const Rows32 from{reinterpret_cast<std::uint8_t*>(drawn.data()), std::ptrdiff_t{width} * 4, width,
                    height};
  const Rows32 to{static_cast<std::uint8_t*>(bits), std::ptrdiff_t{outWidth} * 4, outWidth,
                  outHeight};
  if (upright.turn) {
    TurnRowsClockwise(from, to);
  } else {
    std::memcpy(bits, drawn.data(), drawn.size() * sizeof drawn[0]);
  }
  GdiFlush();
  if (extent != nullptr) *extent = RECT{0, 0, outWidth, outHeight};
  *bitmap = section.Release();
  return true;
}

void InstallOutputOptionDialogs() {
  // Starts from the table already in place, so that entries not set here survive.
  FileDialogServices services = GetFileDialogServices();
  services.openJpegOptions = [](HWND owner) {
    return OpenJpegOptionsDialog(owner, PluginState().preferencesStore);
  };
  services.openDcsOptions = [](HWND owner) {
    return OpenDcsOptionsDialog(owner, PluginState().preferencesStore);
  };
  services.readAlbumSettings = ReadAlbumSettings;
  services.writeAlbumSettings = WriteAlbumSettings;
  services.prefsFolder = [](std::string* folder) {
    return folder != nullptr && GetPrefsFolder(*folder, FolderBase::ApplicationData);
  };
  services.promptForName = PromptForName;
  services.renderThumbnail = RenderFileThumbnail;
  SetFileDialogServices(std::move(services));
}

}  // namespace vq
