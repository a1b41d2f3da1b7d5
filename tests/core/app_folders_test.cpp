/*
 * Checks where the application's folders land, that asking for one creates it, and how some are
 * decorated for the shell. The data folders are built in steps below a settings root, from the
 * maker's folder to the product's to the named one, while the light-table tree hangs from the
 * album base folder and the pictures and desktop folders come from the shell. The album base and
 * the settings-root variable are shared by the whole process, so a test that changes them has to
 * put them back.
 */
#include "core/app_folders.h"

#include <windows.h>

#include <doctest/doctest.h>

#include "core/file_system.h"
#include "core/folder_decoration.h"
#include "core/icon_file.h"
#include "core/module_instance.h"
#include "core/paths.h"
#include "settings_root.h"

using namespace vq;
using vq::test::ReadText;
using vq::test::SettingsRoot;

namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

bool Has(const std::string& path, DWORD attribute) {
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the comparison below a missing file
  // would seem to have any attribute asked for.
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute) != 0;
}

}  // namespace

TEST_CASE("a first run creates the application folders under the settings root") {
  const SettingsRoot root;
  const std::string maker = root.Folder() + "User\\Morvellan Imaging\\";
  const std::string product = maker + ProductName() + "\\";

  std::string folder;
  REQUIRE(GetMakerDataFolder(folder));
  CHECK(folder == maker);
  // Checked before the product folder is asked for, so the maker getter must have created the
  // folder itself.
  CHECK(IsFolder(maker));
  REQUIRE(GetProductDataFolder(folder));
  CHECK(folder == product);

  REQUIRE(GetProductDataFolder(folder, FolderBase::ApplicationData, DataScope::Common));
  CHECK(folder == root.Folder() + "Common\\Morvellan Imaging\\" + ProductName() + "\\");
  CHECK(IsFolder(folder));

  struct Row {
    bool (*get)(std::string&);
    const char* name;
  };
  // GetIptcFolder takes a second argument, so a lambda without captures wraps it to fit the plain
  // function pointer.
  const Row rows[] = {
      {GetLightTableFolder, "LightTable\\"},
      {GetTemplatesFolder, "Templates\\"},
      {GetFilmProfileFolder, "Vexafil\\"},
      {[](std::string& f) { return GetIptcFolder(f, FolderBase::ApplicationData); }, "Iptc\\"},
  };
  for (const Row& row : rows) {
    CAPTURE(row.name);
    // Stale text shows that a getter replaces the string and does not append to it.
    folder = "left over";
    REQUIRE(row.get(folder));
    CHECK(folder == product + row.name);
    CHECK(IsFolder(folder));
  }
}

TEST_CASE("the preferences and previews folders get an icon and a tip once") {
  const SettingsRoot root;
  const std::string product = root.Folder() + "User\\Morvellan Imaging\\" + ProductName() + "\\";
  // Icon group 4 may not be linked into the test program. The icon files are then left unchecked,
  // and a message at the end says so.
  const bool haveIcons = !LoadIconGroup(ModuleInstance(), 4).empty();

  struct Row {
    bool (*get)(std::string&, FolderBase);
    const char* folder;
    const char* icon;
  };
  for (const Row& row : {Row{GetPrefsFolder, "Prefs\\", "PrefsFolder"},
                         Row{GetPreviewsFolder, "Previews\\", "PreviewFolder"}}) {
    CAPTURE(row.folder);
    std::string folder;
    REQUIRE(row.get(folder, FolderBase::ApplicationData));
    CHECK(folder == product + row.folder);
    // Explorer reads a folder's desktop.ini only when the folder itself is marked system or
    // read-only.
    CHECK(Has(folder, FILE_ATTRIBUTE_SYSTEM));

    const std::string ini = folder + "desktop.ini";
    const std::string text = ReadText(ini);
    // rfind from position 0 compared with 0 means "starts with". The wording of the tip is left
    // open; only the line break after it is checked.
    CHECK(text.rfind(std::string("[.ShellClassInfo]\r\nConfirmFileOp=0\r\nIconFile=") + row.icon +
                         ".ico\r\nIconIndex=0\r\nInfoTip=",
                     0) == 0);
    // Keeps size() - 2 below from wrapping round on a text that is too short.
    CHECK(text.size() >= 2);
    CHECK(text.substr(text.size() - 2) == "\r\n");
    CHECK(Has(ini, FILE_ATTRIBUTE_HIDDEN));
    CHECK(Has(ini, FILE_ATTRIBUTE_READONLY));
    if (haveIcons) {
      const std::string icon = folder + row.icon + ".ico";
      CHECK(Has(icon, FILE_ATTRIBUTE_HIDDEN));
      // An icon file starts with a zero word and then the type 1, low byte first. The length is
      // given because the literal contains zero bytes.
      CHECK(ReadText(icon).substr(0, 4) == std::string("\0\0\1\0", 4));
    }

    // Asking again for the existing folder writes no new desktop.ini.
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    REQUIRE(vq::test::WriteText(ini, "kept"));
    REQUIRE(row.get(folder, FolderBase::ApplicationData));
    CHECK(ReadText(ini) == "kept");
  }
  if (!haveIcons) MESSAGE("no icon resources linked: icon files not checked");
}

TEST_CASE("desktop.ini is replaced even when the old one is read-only") {
  const SettingsRoot root;
  REQUIRE(WriteDesktopIni(root.Folder(), "A", "first"));
  // Has to replace the file that the first call left in place.
  REQUIRE(WriteDesktopIni(root.Folder(), "B", "second tip"));
  CHECK(ReadText(root.Folder() + "desktop.ini") ==
        "[.ShellClassInfo]\r\nConfirmFileOp=0\r\nIconFile=B.ico\r\nIconIndex=0\r\n"
        "InfoTip=second tip\r\n");
}

TEST_CASE("the light-table tree follows the album base folder of the options") {
  const SettingsRoot root;
  std::string folder;
  SetAlbumBaseFolder("");
  // Without a base folder there is no tree, and both getters report failure.
  CHECK_FALSE(GetLightTableRootFolder(folder));
  CHECK_FALSE(GetCacheFolder(folder));

  // Given without a closing backslash, which the getters have to add themselves.
  SetAlbumBaseFolder(root.Folder() + "Pictures");
  const std::string base = root.Folder() + "Pictures\\" + ProductName() + "\\";
  REQUIRE(GetLightTableRootFolder(folder));
  CHECK(folder == base);
  REQUIRE(MakeAlbumsFolder(folder));
  CHECK(folder == base + "Albums\\");
  REQUIRE(GetCacheFolder(folder));
  CHECK(folder == base + "Cache\\");
  CHECK(IsFolder(folder));
  // The setting outlives this test, so it is cleared for those that follow.
  SetAlbumBaseFolder("");
}

TEST_CASE("the pictures and desktop folders come from the shell") {
  std::string folder;
  REQUIRE(GetPicturesFolder(folder));
  CHECK(EndsInBackslash(folder));
  CHECK(IsFolder(folder));
  std::string desktop;
  // A machine may report no desktop folder; its form is checked only when there is one.
  if (GetDesktopDirectory(false, desktop)) CHECK(EndsInBackslash(desktop));
}

TEST_CASE("a maker folder path over 255 characters falls back to the module's folder") {
  const SettingsRoot root;
  // A settings root so deep that the maker folder inside it would not fit.
  std::string deep = root.Folder();
  while (deep.size() < 236) deep += "deep\\";
  // Each turn adds five characters, so the root ends at 236 to 240. That can still be created, but
  // "User\\Morvellan Imaging\\" adds 23 more and passes 255.
  REQUIRE(CreateFolderPath(deep));
  SetEnvironmentVariableA(kSettingsRootVariable, deep.c_str());
  std::string folder;
  // The fallback counts as success, so a caller cannot tell it from the return value.
  REQUIRE(GetMakerDataFolder(folder));
  std::string module;
  REQUIRE(GetModuleFolder(module));
  CHECK(folder == module);
  // Points the variable back at the short root, which is still in use until `root` goes out of
  // scope.
  SetEnvironmentVariableA(kSettingsRootVariable, root.Folder().c_str());
}

TEST_CASE("the frame's preview cache file is looked for in the previews folder") {
  const SettingsRoot root;
  std::string previews;
  REQUIRE(GetPreviewsFolder(previews, FolderBase::ApplicationData));
  CHECK_FALSE(FramePreviewCacheExists("QZprev0(Camera)"));
  REQUIRE(vq::test::WriteText(previews + "QZprev0(Camera)", "cache"));
  CHECK(FramePreviewCacheExists("QZprev0(Camera)"));
  // An empty name would leave just the path of the previews folder, which does exist, so it has to
  // be refused.
  CHECK_FALSE(FramePreviewCacheExists(""));
}
