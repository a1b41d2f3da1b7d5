#pragma once
// With VQ_SCREENSHOTS naming a folder, the whole screen as the X server shows it goes into
// <folder>/<name>.png, for a person to look at; without it nothing happens.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace vq::test {

inline void SaveScreen(const char* name) {
  if (const char* dir = std::getenv("VQ_SCREENSHOTS")) {
    Sleep(500);  // the window manager's last placing and painting
    const std::string command =
        std::string("start /wait /unix /usr/bin/import -window root ") + dir + "/" + name + ".png";
    (void)std::system(command.c_str());
  }
}

}  // namespace vq::test
