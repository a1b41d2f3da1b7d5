/*
 * Turns a help key into a guide or movie opened by the shell, with fallbacks when the file is
 * absent. The folders come from the registry and the entries from two XML indexes; both are held
 * in one HelpSystem that is filled on first use and reached through GetHelpSystem. Menus and
 * direct calls meet in OpenHelp, which opens an existing file, or else tries the installer on a CD
 * and last shows the missing-file dialog. Whether a menu lists a request depends on the index,
 * while whether a choice is offered depends on the file itself.
 */
#include "host/help_system.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/file_system.h"
#include "core/module_instance.h"
#include "core/registry_key.h"
#include "core/resource_ids.h"
#include "core/win32_handles.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "ui/alerts.h"
#include "ui/dialog_base.h"
#include "ui/module_resources.h"
#include "ui/resource_ids.h"

namespace vq {

// Guides and movies share the one index, so a key found in both documents keeps its movie entry,
// which is read last. The folders are kept apart, and the type of a request decides which of them
// is used.
class HelpSystem {
 public:
  HelpIndex index;
  std::string movieFolder;
  std::string documentationFolder;
};

namespace {

constexpr char kMovieKey[] = "Software\\Morvellan Imaging\\Movie";
constexpr char kDocumentationKey[] = "Software\\Morvellan Imaging\\Documentation";
constexpr char kFolderValue[] = "path";
constexpr char kGuideIndex[] = "Docs.xml";
constexpr char kMovieIndex[] = "Movies.xml";
// The product has no edition of its own: the indexes come from the plug-in folder and only
// their "DEFAULT" sections are read.
constexpr std::string_view kEditionKey = "";
constexpr char kCdInstaller[] = "\\English\\Documentation\\QZDocumentation-en.exe";
constexpr char kInstallerAnchor[] = "#installer";
// Menu items take consecutive ids from here. TrackPopupMenu returns 0 for a dismissed menu, so the
// first id must be above 0.
constexpr UINT kFirstHelpCommand = 10651;
// TPM_RETURNCMD makes the chosen id the return value of TrackPopupMenu, and TPM_NONOTIFY keeps the
// owner from receiving menu notifications.
constexpr UINT kMenuFlags = TPM_RETURNCMD | TPM_NONOTIFY;
constexpr INT_PTR kNoAssociation = SE_ERR_NOASSOC;

// One per process, made on first use and kept to the module's end: the About box and the
// dialogs' help commands read it outside any start call as well as inside one.
std::unique_ptr<HelpSystem> helpSystem;

std::string ReadFolder(const char* key) {
  const RegistryKey registry(HKEY_LOCAL_MACHINE, key);
  std::string folder;
  if (!registry.IsOpen() || !registry.ReadText(kFolderValue, folder)) return {};
  return folder;
}

void LoadIndex(HelpSystem& help, const std::string& pluginFolder, const char* indexName,
               const std::string& folder) {
  PrefXmlDocument document;
  if (!kEditionKey.empty()) {
    const std::string name = EditionIndexName(indexName, kEditionKey);
    // An edition's index in the guide or movie folder goes before one of the same name in the
    // plug-in folder, which is tried only when the first load fails.
    if (!document.LoadXmlDocument((folder + "\\" + name).c_str()).IsOk()) {
      (void)document.LoadXmlDocument((pluginFolder + name).c_str());
    }
    // The default section goes in first so that the edition's entries, read after it, replace
    // those with the same key.
    help.index.ReadSection(document, kDefaultHelpSection);
    help.index.ReadSection(document, kEditionKey);
    return;
  }
  (void)document.LoadXmlDocument((pluginFolder + indexName).c_str());
  help.index.ReadSection(document, kDefaultHelpSection);
}

void LoadHelpIndexes(HelpSystem& help) {
  help.movieFolder = ReadFolder(kMovieKey);
  help.documentationFolder = ReadFolder(kDocumentationKey);
  std::string pluginFolder;
  // The folders are already set at this point; without the module's folder no index document is
  // read and the index stays as it was.
  if (!GetModuleFolder(pluginFolder)) return;
  LoadIndex(help, pluginFolder, kGuideIndex, help.documentationFolder);
  LoadIndex(help, pluginFolder, kMovieIndex, help.movieFolder);
}

// The entry of `key`; null for an unknown key and while there is no help system.
const HelpIndexEntry* FindEntry(std::string_view key) {
  const HelpSystem* help = GetHelpSystem();
  return help != nullptr ? help->index.Find(key) : nullptr;
}

// An unknown key gives an empty string, which FileExists rejects, so callers need no separate
// test. Folder "D:\Guides" and file "Intro.pdf" give "D:\Guides\Intro.pdf".
std::string PathIn(const HelpSystem& help, const std::string& folder, std::string_view key) {
  const HelpIndexEntry* entry = help.index.Find(key);
  return entry ? folder + "\\" + entry->fileName : std::string();
}

bool FileExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HINSTANCE ShellOpen(const std::string& path) {
  return ShellExecuteA(PluginState().mainWindow, "open", path.c_str(), nullptr, nullptr,
                       SW_SHOWNORMAL);
}

// Opens an installed guide or movie; no program for it gets its own message.
void OpenHelpFile(const std::string& path, HelpType type) {
  // ShellExecute returns an HINSTANCE for historical reasons only: it is a number, and values up
  // to 32 are errors.
  const auto result = reinterpret_cast<INT_PTR>(ShellOpen(path));
  if (result == kNoAssociation) {
    char text[1024];
    if (type == HelpType::Guide) {
      std::snprintf(text, sizeof text, LoadModuleString(IDS_HELP_NO_PDF_READER).c_str(),
                    path.c_str());
      const std::string full = std::string(text) + "\n" + LoadModuleString(IDS_HELP_INSTALL_READER);
      (void)ShowTextAlert(ModuleInstance(), IDS_ERROR_CAPTION, full.c_str(), false);
    } else {
      std::snprintf(text, sizeof text, LoadModuleString(IDS_HELP_NO_MOVIE_PLAYER).c_str(),
                    path.c_str());
      (void)ShowTextAlert(ModuleInstance(), IDS_ERROR_CAPTION, text, false);
    }
  } else if (result <= 32) {
    // The remaining errors get no message, only a beep.
    MessageBeep(0);
  }
}

// A file that is not installed: the CD's installer, or where to download it.
void OpenMissing(HelpType type, std::string_view key) {
  std::string installer;
  if (FindDocumentationOnCd(installer)) {
    (void)ShellOpen(installer);
    return;
  }
  // The dialog reads only the type and key of the request, so the ids can be 0.
  ShowMissingHelpDialog(InitHelpLink(type, key, 0, 0, false));
}

void OpenHelp(HelpType type, std::string_view key) {
  const std::string path = type == HelpType::Guide ? HelpPdfPath(key) : HelpMoviePath(key);
  if (FileExists(path)) {
    OpenHelpFile(path, type);
  } else {
    OpenMissing(type, key);
  }
}

// Every type but Guide is opened as a movie, None included.
void OpenLink(const HelpLink& link) {
  OpenHelp(link.type == HelpType::Guide ? HelpType::Guide : HelpType::Movie, link.key);
}

// Shows the labels and returns the index of the chosen one, or -1 when dismissed.
int ChooseFromMenu(const std::vector<std::string>& labels, POINT point, HWND owner) {
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu.Get()) return -1;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The id is the first command plus the position, so the third label gets 10651 + 2 = 10653.
    InsertMenuA(menu.Get(), static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, kFirstHelpCommand + i,
                labels[i].c_str());
  }
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu.Get(), kMenuFlags, point.x, point.y, 0, owner, nullptr));
  // A dismissed or failed menu returns 0, which lies below the first id and becomes -1; 10653
  // becomes index 2 again.
  if (chosen < kFirstHelpCommand || chosen >= kFirstHelpCommand + labels.size()) return -1;
  return static_cast<int>(chosen - kFirstHelpCommand);
}

void OpenChoice(const HelpChoice& choice) {
  // A choice without a type can still stand in the menu when it is always offered; choosing it
  // does nothing.
  if (choice.type != HelpType::Guide && choice.type != HelpType::Movie) return;
  const HelpLink link = HelpLinkForChoice(choice);
  POINT cursor{};
  GetCursorPos(&cursor);
  ShowHelpMenu(std::span<const HelpLink>(&link, 1), cursor, GetActiveWindow());
}

}  // namespace

HelpSystem* GetHelpSystem() {
  if (!helpSystem) {
    // A failed allocation gives null instead of an exception, so callers here test the pointer.
    // The next call then tries again.
    helpSystem.reset(new (std::nothrow) HelpSystem);
    if (helpSystem) LoadHelpIndexes(*helpSystem);
  }
  return helpSystem.get();
}

// The index is read over rather than emptied: an entry whose key has gone from the documents can
// still be found afterwards.
void ReloadHelpSystem() {
  HelpSystem* const help = GetHelpSystem();
  if (help == nullptr) return;
  help->movieFolder.clear();
  help->documentationFolder.clear();
  LoadHelpIndexes(*help);
}

std::string HelpPdfPath(std::string_view key) {
  const HelpSystem* const help = GetHelpSystem();
  return help != nullptr ? PathIn(*help, help->documentationFolder, key) : std::string();
}

std::string HelpMoviePath(std::string_view key) {
  const HelpSystem* const help = GetHelpSystem();
  return help != nullptr ? PathIn(*help, help->movieFolder, key) : std::string();
}

void ShowHelpMenu(std::span<const HelpLink> links, POINT point, HWND owner) {
  if (links.empty()) return;
  const HelpSystem* const help = GetHelpSystem();
  // Stands in for the index when there is no help system. It is const like the other operand
  // below, so the conditional yields a reference and copies no index.
  const HelpIndex none;
  const std::vector<HelpMenuItem> items =
      BuildHelpMenuItems(links, help != nullptr ? help->index : none,
                         [](std::int32_t id) { return LoadModuleString(id); });
  // With no item the first request alone decides what the missing-file dialog says. A single item
  // opens at once, and only two or more bring up a menu.
  if (items.empty()) {
    ShowMissingHelpDialog(links.front());
    return;
  }
  if (items.size() == 1) {
    OpenLink(items.front().link);
    return;
  }
  std::vector<std::string> labels;
  // The labels keep the order of the items, because the index returned by the menu is used to pick
  // the item.
  for (const HelpMenuItem& item : items) labels.push_back(item.label);
  const int chosen = ChooseFromMenu(labels, point, owner);
  if (chosen >= 0) OpenLink(items[static_cast<std::size_t>(chosen)].link);
}

void OpenGuide(std::string_view key) { OpenHelp(HelpType::Guide, key); }
void ShowHelpMenuAtCursor(std::span<const HelpLink> links, HWND fallbackOwner) {
  POINT cursor{};
  GetCursorPos(&cursor);
  const HWND active = GetActiveWindow();
  ShowHelpMenu(links, cursor, active != nullptr ? active : fallbackOwner);
}

void OpenMovie(std::string_view key) { OpenHelp(HelpType::Movie, key); }

// The path is used as given, without the index or the movie folder. When the file is missing and
// useCd is false, nothing happens.
void OpenMovieFile(const std::string& path, bool useCd) {
  if (FileExists(path)) {
    OpenHelpFile(path, HelpType::Movie);
  } else if (useCd) {
    OpenMissing(HelpType::Movie, path);
  }
}

void ShowMissingHelpDialog(const HelpLink& link) {
  LinkMessageDialog dialog;
  dialog.messageId = IDS_HELP_FILE_NOT_FOUND;
  // A key without an entry leaves the dialog's first caption and target unset, and only the second
  // link is filled in.
  if (const HelpIndexEntry* entry = FindEntry(link.key)) {
    dialog.SetFirstCaptionId(link.type == HelpType::Guide ? IDS_HELP_GUIDE_MISSING
                                                          : IDS_HELP_MOVIE_MISSING);
    dialog.firstTarget =
        BuildHelpLink(*entry, link.type, LoadModuleString(IDS_HELP_SERVICE_ADDRESS));
  }
  // A request of type None counts as a guide for the download page but has its own second caption.
  const bool movie = link.type == HelpType::Movie;
  dialog.SetSecondCaptionId(link.type == HelpType::Guide ? IDS_HELP_GUIDE_INSTALLER
                            : movie                      ? IDS_HELP_MOVIE_INSTALLER
                                                         : IDS_HELP_GUIDE_MISSING);
  dialog.secondTarget =
      LoadModuleString(movie ? IDS_HELP_MOVIE_DOWNLOADS : IDS_HELP_GUIDE_DOWNLOADS) +
      kInstallerAnchor;
  (void)dialog.RunModal();
}

bool FindDocumentationOnCd(std::string& path) {
  path.clear();
  char drives[256] = {};
  const DWORD length = GetLogicalDriveStringsA(sizeof drives, drives);
  // A full buffer is reported as a length of at least its size; the list would then be incomplete,
  // so it is not searched.
  if (length == 0 || length >= sizeof drives) return false;
  // The list is a run of terminated strings such as "C:\" and "E:\", closed by an empty one, so
  // each step skips the text and its terminator.
  for (const char* drive = drives; *drive; drive += std::strlen(drive) + 1) {
    if (GetDriveTypeA(drive) != DRIVE_CDROM) continue;
    std::string candidate(drive);
    // The installer's path begins with a backslash, so the one of the drive is dropped: "E:\"
    // becomes "E:" before the two are joined.
    if (!candidate.empty() && candidate.back() == '\\') candidate.pop_back();
    candidate += kCdInstaller;
    // Opening the file also proves that a disc is in the drive and can be read.
    const KernelHandle file(
        CreateFileA(candidate.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file) {
      path = candidate;
      return true;
    }
  }
  return false;
}

void ShowHelpChoices(std::span<const HelpChoice> choices, POINT point, HWND owner) {
  if (choices.empty()) return;
  const std::vector<HelpChoice> offered = OfferedHelpChoices(choices, [](const HelpChoice& choice) {
    if (choice.type == HelpType::Guide) return PathExists(HelpPdfPath(choice.key));
    if (choice.type == HelpType::Movie) return PathExists(HelpMoviePath(choice.key));
    return false;
  });
  // When no file exists and nothing is always offered, the first choice is opened all the same,
  // which leads a guide or movie to the missing-file handling instead of to silence.
  if (offered.empty()) {
    OpenChoice(choices.front());
    return;
  }
  if (offered.size() == 1) {
    OpenChoice(offered.front());
    return;
  }
  std::vector<std::string> labels;
  for (const HelpChoice& choice : offered) {
    const bool typed = choice.type == HelpType::Guide || choice.type == HelpType::Movie;
    labels.push_back(typed ? LoadModuleString(choice.labelId) : std::string("???"));
  }
  const int chosen = ChooseFromMenu(labels, point, owner);
  if (chosen >= 0) OpenChoice(offered[static_cast<std::size_t>(chosen)]);
}

}  // namespace vq
