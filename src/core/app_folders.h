#pragma once
// Where the system keeps its files: the maker folder under the application-data folder,
// the product folder inside it and its sub-folders, folders beside the module, the
// light-table tree and the user's pictures and desktop folders.
//
// Every folder function fills `folder` with a path that ends in a backslash, creates the
// folder when it is missing and returns whether it exists afterwards.
//
// Test override: when the process environment variable VQ_SETTINGS_ROOT names a folder, it
// stands in for the platform's application-data folders (per-user: <root>\User\, common:
// <root>\Common\), so that parallel tests keep apart. Only the application-data lookup
// reads it, from the process environment (the C runtime's copy may differ in a DLL).
#include <string>

namespace vq {

inline constexpr char kSettingsRootVariable[] = "VQ_SETTINGS_ROOT";

// Which application-data folder holds the maker folder.
enum class DataScope { PerUser, Common };
// Base of the product data folder: the application-data maker folder or the module's own.
enum class FolderBase { ApplicationData, Module };

// Application data + "Morvellan Imaging\"; falls back to the module's folder (still true)
// on old platforms, on a path over 255 characters or on any failure.
[[nodiscard]] bool GetMakerDataFolder(std::string& folder, DataScope scope = DataScope::PerUser);
// Base + the product's name + "\".
[[nodiscard]] bool GetProductDataFolder(std::string& folder,
                                        FolderBase base = FolderBase::ApplicationData,
                                        DataScope scope = DataScope::PerUser);

// Product data folder + "Prefs\", "Previews\" and "Iptc\"; the first two get an icon
// and a tip when they are created.
[[nodiscard]] bool GetPrefsFolder(std::string& folder, FolderBase base);
[[nodiscard]] bool GetPreviewsFolder(std::string& folder, FolderBase base);
[[nodiscard]] bool GetIptcFolder(std::string& folder, FolderBase base);

enum class CameraFolderKind { Raw, Plain };
// The per-user product data folder + "LightTable\", "Templates\" and "Vexafil\".
[[nodiscard]] bool GetLightTableFolder(std::string& folder);
[[nodiscard]] bool GetTemplatesFolder(std::string& folder);
[[nodiscard]] bool GetFilmProfileFolder(std::string& folder);
// The product folder beside the module + "Profiles\": the profiles that come with it.
[[nodiscard]] bool GetProfilesFolder(std::string& folder);

// The album base folder of the options + the product's name + "\", and its "Albums\" and
// "Cache\" sub-folders. The base folder is given by SetAlbumBaseFolder.
[[nodiscard]] bool GetLightTableRootFolder(std::string& folder);
[[nodiscard]] bool MakeAlbumsFolder(std::string& folder);
[[nodiscard]] bool GetCacheFolder(std::string& folder);
// The options hold the album base folder; they hand it here when loaded or changed.
void SetAlbumBaseFolder(const std::string& baseFolder);

// Program Files (ProgramFilesDir) + "Glossmarke\".
[[nodiscard]] bool GetProofFolder(std::string& folder);
// The user's pictures folder (documents on old shells); the module's folder on failure.
[[nodiscard]] bool GetPicturesFolder(std::string& folder);
// The shell's desktop directory, not created; `defaultResult` when the shell lacks the call.
[[nodiscard]] bool GetDesktopDirectory(bool defaultResult, std::string& folder);

// Whether the preview cache file of the current frame, named by the pipeline, exists in
// the per-user previews folder.
[[nodiscard]] bool FramePreviewCacheExists(const std::string& previewCacheFileName);

// The product's name (string 300 of the module's string table).
[[nodiscard]] std::string ProductName();

}  // namespace vq
