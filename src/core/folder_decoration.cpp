#include "core/folder_decoration.h"

#include <windows.h>

#include "core/file_replacement.h"
#include "core/file_system.h"
#include "core/icon_file.h"
#include "core/module_instance.h"

namespace vq {
namespace {

constexpr char kDesktopIniName[] = "desktop.ini";

bool AddAttributes(const std::string& path, DWORD added) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         SetFileAttributesA(path.c_str(), (attributes & ~FILE_ATTRIBUTE_NORMAL) | added);
}

}  // namespace

std::string DesktopIniText(std::string_view iconName, std::string_view tip) {
  std::string text = "[.ShellClassInfo]\r\nConfirmFileOp=0\r\nIconFile=";
  text.append(iconName);
  text += ".ico\r\nIconIndex=0\r\nInfoTip=";
  text.append(tip);
  text += "\r\n";
  return text;
}

bool WriteDesktopIni(const std::string& folder, std::string_view iconName, std::string_view tip) {
  const std::string path = folder + kDesktopIniName;
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // the old one is read-only
  const std::string text = DesktopIniText(iconName, tip);
  const bool replaced =
      ReplaceFileContents(path.c_str(),
                          {reinterpret_cast<const unsigned char*>(text.data()), text.size()})
          .IsOk();
  // A failed save keeps the old file, which stays hidden and read-only.
  return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY) &&
         replaced;
}

bool DecorateFolder(const std::string& folder, unsigned iconId, std::string_view iconName,
                    unsigned tipStringId) {
  const std::string iconPath = folder + std::string(iconName) + ".ico";
  const IconGroup icon = LoadIconGroup(ModuleInstance(), iconId);
  // Without the icon resource the tip is still worth having.
  const bool iconWritten = !icon.empty() && WriteIconFile(icon, iconPath) &&
                           AddAttributes(iconPath, FILE_ATTRIBUTE_HIDDEN);
  const bool iniWritten = WriteDesktopIni(folder, iconName, ModuleString(tipStringId));
  const bool marked = AddAttributes(folder, FILE_ATTRIBUTE_SYSTEM);
  return iconWritten && iniWritten && marked;
}

}  // namespace vq
