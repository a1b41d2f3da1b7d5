#include "host/output_option_services.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/app_folders.h"
#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/win32_handles.h"
#include "formats/image_reader_factory.h"
#include "formats/output_options_dialogs.h"
#include "host/plugin_state_block.h"
#include "ui/dialog_items.h"
#include "ui/file_dialogs.h"

namespace vq {
namespace {

constexpr FourCC kAlbumSettingsType = MakeFourCC("SAtS");
constexpr std::int32_t kAlbumSettingsId = 128;
constexpr const char* kAlbumSettingsName = "SaveToAlbumSettings";

bool ReadAlbumSettings(std::uint8_t* record, std::size_t size) {
  const ResourceFile store = PluginState().preferencesStore;
  std::uint32_t stored = 0;
  // A record of another size is not this one.
  return GetRecordSize(store, kAlbumSettingsType, kAlbumSettingsId, &stored) && stored == size &&
         ReadRecord(store, kAlbumSettingsType, kAlbumSettingsId, record,
                    static_cast<std::uint32_t>(size));
}

bool WriteAlbumSettings(const std::uint8_t* record, std::size_t size) {
  const ResourceFile store = PluginState().preferencesStore;
  (void)DeleteRecord(store, kAlbumSettingsType, kAlbumSettingsId);
  return AddRecord(store, kAlbumSettingsType, kAlbumSettingsId, record,
                   static_cast<std::uint32_t>(size), kAlbumSettingsName)
      .IsOk();
}

}  // namespace

bool RenderFileThumbnail(const char* path, const RECT& box, HBITMAP* bitmap, RECT* extent) {
  if (path == nullptr || bitmap == nullptr || box.right <= 0 || box.bottom <= 0) return false;
  const std::unique_ptr<ImageReader> reader =
      OpenImageFile(std::filesystem::path(path)).ValueOr(nullptr);
  ImageInfo info;
  if (!IsReaderOpen(reader.get()) || !reader->ReadInfo(info).IsOk() || info.width == 0 ||
      info.height == 0) {
    return false;
  }
  // Fitted into the box with the image's proportions, never enlarged.
  const double scale =
      std::min({1.0, double(box.right) / info.width, double(box.bottom) / info.height});
  const int width = std::max(1, int(info.width * scale + 0.5));
  const int height = std::max(1, int(info.height * scale + 0.5));
  BITMAPINFO header{};
  header.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
  void* bits = nullptr;
  GdiObject<HBITMAP> section(CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || bits == nullptr ||
      !reader->DrawThumbnail(static_cast<std::uint8_t*>(bits), width, height, width * 4)) {
    return false;
  }
  GdiFlush();
  if (extent != nullptr) *extent = RECT{0, 0, width, height};
  *bitmap = section.Release();
  return true;
}

void InstallOutputOptionDialogs() {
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
