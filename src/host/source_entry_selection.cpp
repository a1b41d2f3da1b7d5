#include "host/main_window_state.h"
#include "host/source_entry_selection.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "formats/image_reader_factory.h"
#include "host/colour_engines.h"
#include "host/main_window_state.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/source_device_list.h"
#include "pipeline/current_source.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_store.h"
#include "pipeline/recent_images.h"
#include "pipeline/sample_image.h"
#include "pipeline/store_names.h"
#include "ui/alerts.h"
#include "ui/file_dialogs.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

RecentImages StoredRecentImages() {
  return RecentImages(PluginState().preferencesStore, DeleteRecentImageFiles);
}

const DeviceEntry* ListedEntry(std::int16_t index) {
  const PluginStateBlock& state = PluginState();
  return index >= 1 && index < state.deviceCount && index < kMaxDeviceEntries
             ? &state.deviceEntries[index]
             : nullptr;
}

std::optional<RecentImage> RecentRecord(std::int32_t id) {
  for (RecentImage& image : StoredRecentImages().List()) {
    if (image.id == id) return std::move(image);
  }
  return std::nullopt;
}

// The image opens and tells its size; the reader is not kept.
bool IsReadableImage(const std::string& path) {
  const std::unique_ptr<ImageReader> reader =
      OpenImageFile(std::filesystem::path(path)).ValueOr(nullptr);
  if (!IsReaderOpen(reader.get())) return false;
  ImageInfo info;
  return reader->ReadInfo(info).IsOk();
}

// The preview cache of the current mode for an entry's image.
bool PreviewCacheExists(const DeviceEntry& entry) {
  const PreviewContext* const preview = RunningPreview();
  std::string folder;
  if (!GetPreviewsFolder(folder, FolderBase::ApplicationData)) return false;
  // Without a main window the names are those of an unconnected preview.
  const StoreDevice device{DeviceDisplayName(entry),
                           preview != nullptr ? preview->env.device.firstVendorName : ""};
  const auto name =
      PreviewCacheFileName(device, preview != nullptr ? preview->env.mode : StoreMode{});
  return name && PathExists(folder + *name);
}

void MakeCurrentDevice(const DeviceEntry& entry) {
  PluginStateBlock& state = PluginState();
  state.selectedDeviceType = entry.deviceType;
  state.selectedDeviceIndex = entry.deviceIndex;
  // The preview caches are named after the source in use.
  if (PreviewContext* const preview = RunningPreview()) {
    preview->env.device.deviceName = DeviceDisplayName(entry);
  }
}

// Says which file failed to open and why; a stopped opening, or one that has nothing to
// tell, shows nothing.
void ShowOpenFailure(const std::filesystem::path& path, const Status& status) {
  if (status.Message() == 0 || status.Code() == StatusCode::Cancelled) return;
  const HMODULE module = ModuleInstance();
  std::string text = LoadModuleString(IDS_OPEN_IMAGE_FAILED);
  if (const std::size_t at = text.find("%s"); at != std::string::npos)
    text.replace(at, 2, path.filename().string());
  text += LoadModuleString(status.Message());
  (void)ShowTextAlert(module, IDS_ERROR_CAPTION, text.c_str(), false);
}

// Opens the file as the source. The previous source stays when it fails. `selecting` is the
// choice of a listed image, which asks about its profile once the application runs.
bool OpenSource(const std::filesystem::path& path, bool interactive, bool selecting, HWND owner);

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The open dialog starts where the user last opened an image (the sample picture is not
// theirs), else in their pictures, else in the temporary folder.
std::string StartFolder() {
  std::vector<RecentImage> recent = StoredRecentImages().List();
  std::sort(recent.begin(), recent.end(),
            [](const RecentImage& a, const RecentImage& b) { return a.id > b.id; });
  for (const RecentImage& image : recent) {
    const std::string folder = ParentFolder(image.path);
    if (!folder.empty() && std::filesystem::path(image.path).filename() != kSampleImageFileName &&
        PathExists(folder)) {
      return folder;
    }
  }
  if (std::string pictures; GetPicturesFolder(pictures)) return pictures;
  std::array<char, MAX_PATH + 1> folder{};
  const DWORD length = GetTempPathA(static_cast<DWORD>(folder.size()), folder.data());
  if (length > 0 && length < folder.size()) return std::string(folder.data(), length);
  return "C:\\";
}

// The common filter form: description, pattern, and an empty entry at the end.
std::string ImageFileFilter() {
  std::string filter = LoadModuleString(IDS_OPEN_IMAGE_FILTER);
  filter.push_back('\0');
  filter += LoadModuleString(IDS_OPEN_IMAGE_PATTERN);
  filter.push_back('\0');
  filter.push_back('\0');
  return filter;
}

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                        b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

// Entry 0: the sample picture at the very first start or after a failed entry, else a file
// the user picks. No value when the image in use stays.
std::optional<std::string> ChooseNewImage(bool entryFailed, const std::string& oldPath, HWND owner,
                                          SourceSelectionState& selection) {
  const bool firstStart = !RecentRecord(1).has_value();
  if (entryFailed || firstStart) {
    if (const std::filesystem::path sample = EnsureSampleImageFile(); !sample.empty())
      return sample.string();
  }
  const std::optional<std::string> chosen = AskForImageFile(owner);
  const DeviceEntry* current = ListedEntry(PluginState().selectedDeviceIndex);
  const bool sameCached = chosen && SamePathIgnoringCase(*chosen, oldPath) && current != nullptr &&
                          PreviewCacheExists(*current);
  if (!chosen || sameCached) {
    selection.sameImageKept = true;
    return std::nullopt;
  }
  return chosen;
}

// The list position that stands for the current source file, listed anew when needed.
std::int16_t EntryOfCurrentSource() {
  const std::string path = CurrentSourceImage().SourcePath().string();
  return AddRecentImage(path, nullptr);
}

// Opens the record's image as the source; a record that no longer opens leaves the list.
bool OpenListedImage(std::int16_t index, HWND owner) {
  const DeviceEntry* entry = ListedEntry(index);
  const std::optional<RecentImage> record = RecentRecord(index);
  if (entry == nullptr || !record) return false;
  UpdateOwnWindows();
  // The preview keeps the name of the source it shows while the new one may still fail.
  PreviewContext* const preview = RunningPreview();
  const std::string shownSource = preview != nullptr ? preview->env.device.deviceName : "";
  MakeCurrentDevice(*entry);
  if (OpenSource(std::filesystem::path(record->path), false, true, owner)) return true;
  if (preview != nullptr) preview->env.device.deviceName = shownSource;
  StoredRecentImages().Remove(index);
  RebuildSourceDeviceList();
  PluginState().selectedDeviceIndex = -1;
  return false;
}

}  // namespace

std::optional<std::string> AskForImageFile(HWND owner) {
  std::array<char, MAX_PATH> file{};
  const std::string title = LoadModuleString(IDS_OPEN_IMAGE_TITLE);
  const std::string filter = ImageFileFilter();
  const std::string folder = StartFolder();
  WORD nameOffset = 0;
  if (!RunOpenDialogWithPreview(owner, title.c_str(), filter.c_str(), folder.c_str(), file.data(),
                                static_cast<DWORD>(file.size()), &nameOffset)) {
    return std::nullopt;
  }
  return std::string(file.data(), strnlen(file.data(), file.size()));
}

// A recent image that leaves the list, or an image whose pixels changed on the disk, takes
// its device store and preview caches along.
void DeleteRecentImageFiles(const std::string& name) {
  const StoreDevice device{DeviceDisplayName(RecentImageDeviceEntry(0, name)), std::string()};
  std::string prefs;
  std::string previews;
  if (const auto store = DevicePreferenceFileName(device);
      store && GetPrefsFolder(prefs, FolderBase::ApplicationData)) {
    (void)DeleteFileA((prefs + *store).c_str());
  }
  if (!GetPreviewsFolder(previews, FolderBase::ApplicationData)) return;
  for (const bool negative : {false, true}) {
    for (const bool transparency : {false, true}) {
      StoreMode mode;
      mode.negative = negative;
      mode.transparency = transparency;
      if (const auto cache = PreviewCacheFileName(device, mode))
        (void)DeleteFileA((previews + *cache).c_str());
    }
  }
}

std::vector<std::string> ListedSourceCacheNames() {
  const PluginStateBlock& state = PluginState();
  std::vector<std::string> names;
  for (int i = 1; i < state.deviceCount && i < kMaxDeviceEntries; ++i)
    names.push_back(DeviceDisplayName(state.deviceEntries[i]));
  return names;
}

void RebuildSourceDeviceList() {
  PluginStateBlock& state = PluginState();
  std::memset(state.deviceEntries, 0, sizeof state.deviceEntries);
  RecentImages recent = StoredRecentImages();
  state.deviceCount = static_cast<std::int16_t>(
      BuildSourceDeviceList(state.deviceEntries, recent, LoadModuleString(IDS_OPEN_IMAGE_SOURCE),
                            [](const std::string& path) { return PathExists(path); }));
}

std::int16_t AddRecentImage(const std::string& path, bool* alreadyListed) {
  const std::int32_t id = StoredRecentImages().Add(path, alreadyListed);
  RebuildSourceDeviceList();
  return ListedEntry(static_cast<std::int16_t>(id)) != nullptr ? static_cast<std::int16_t>(id) : 0;
}

namespace {

bool OpenSource(const std::filesystem::path& path, bool interactive, bool selecting, HWND owner) {
  SourceImageState& source = CurrentSourceImage();
  const std::filesystem::path previous = source.SourcePath();
  const Status opened = source.OpenSourceImageFile(path);
  if (!opened.IsOk()) {
    ShowOpenFailure(path, opened);
    return false;
  }
  // The caches carry the device's name, not the file's: another image's must not pass for
  // this one's.
  if (PreviewContext* const preview = RunningPreview();
      preview && previous != source.SourcePath()) {
    ForgetPreviewOfSource(*preview);
  }
  // The choice of the user is asked for only once the application runs, not at its start.
  StartImageColourDecision(source.SourcePath().string(), source.EmbeddedProfile(),
                           selecting && RunningMainWindow() != nullptr, owner);
  if (interactive) {
    if (const std::int16_t index = AddRecentImage(source.SourcePath().string(), nullptr);
        index >= 1) {
      MakeCurrentDevice(PluginState().deviceEntries[index]);
    }
    return true;
  }
  // Entries that stand for the current source show the file's name.
  PluginStateBlock& state = PluginState();
  const std::string name = path.filename().string();
  for (int i = 0; i < state.deviceCount && i < kMaxDeviceEntries; ++i) {
    DeviceEntry& entry = state.deviceEntries[i];
    if (entry.deviceType == state.selectedDeviceType &&
        entry.deviceIndex == state.selectedDeviceIndex) {
      SetDeviceName(entry.modelName, name);
    }
  }
  return true;
}

}  // namespace

bool OpenSourceImage(const std::filesystem::path& path, bool interactive, HWND owner) {
  return OpenSource(path, interactive, false, owner);
}

bool SelectSourceImageEntry(DeviceEntry entry, HWND owner) {
  MainWindowSession* const g = RunningMainWindow();
  // Before the main window exists nothing reads what the selection leaves.
  SourceSelectionState unread;
  SourceSelectionState& selection = g != nullptr ? g->sourceSelection : unread;
  const std::string oldPath = CurrentSourceImage().SourcePath().string();
  selection.startPrescanPending = false;
  selection.sameImageKept = false;
  if (entry.deviceIndex >= 1) {
    const std::optional<RecentImage> record = RecentRecord(entry.deviceIndex);
    if (!record || !IsReadableImage(record->path)) entry.deviceIndex = kDefaultSourceIndex;
  }
  const bool entryFailed = entry.deviceIndex == kDefaultSourceIndex;
  if (entryFailed) entry.deviceIndex = 0;

  std::int16_t target = 0;
  std::optional<std::string> newImage;
  if (entry.deviceIndex == -1) {
    target = EntryOfCurrentSource();
  } else if (entry.deviceIndex >= 1) {
    target = entry.deviceIndex;
  } else {
    newImage = ChooseNewImage(entryFailed, oldPath, owner, selection);
    if (!newImage) target = PluginState().selectedDeviceIndex;
  }
  bool alreadyListed = false;
  if (newImage) {
    (void)SetCurrentDirectoryA(ParentFolder(*newImage).c_str());
    target = AddRecentImage(*newImage, &alreadyListed);
    if (alreadyListed && ListedEntry(target) != nullptr &&
        !PreviewCacheExists(*ListedEntry(target))) {
      alreadyListed = false;
    }
  }
  if (target < 1 || !OpenListedImage(target, owner)) return false;
  selection.startPrescanPending = newImage.has_value() && !alreadyListed;
  return true;
}

bool SameImageKept() {
  const MainWindowSession* const g = RunningMainWindow();
  return g != nullptr && g->sourceSelection.sameImageKept;
}

bool PostDeferredCommand(std::uint16_t command, bool force) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return false;
  SourceSelectionState& selection = g->sourceSelection;
  if (!selection.startPrescanPending && !force) return false;
  const HWND main = PluginState().mainWindow;
  if (!selection.deferredCommandOutstanding &&
      PostMessageA(main, WM_COMMAND, MAKEWPARAM(command, 0), 0) == 0) {
    return false;
  }
  selection.deferredCommandOutstanding = true;
  selection.startPrescanPending = false;
  return true;
}

void DeferredCommandRun() {
  if (MainWindowSession* const g = RunningMainWindow()) {
    g->sourceSelection.deferredCommandOutstanding = false;
  }
}

std::filesystem::path EnsureSampleImageFile() {
  std::string folder;
  if (!GetProductDataFolder(folder)) return {};
  const std::filesystem::path existing = std::filesystem::path(folder) / kSampleImageFileName;
  const bool written = !PathExists(existing.string());
  const std::optional<std::filesystem::path> sample = EnsureSampleImage(folder);
  if (!sample) return {};
  if (written) (void)SetFileAttributesA(sample->string().c_str(), FILE_ATTRIBUTE_HIDDEN);
  return *sample;
}

}  // namespace vq
