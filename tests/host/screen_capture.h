#pragma once
// With VQ_SCREENSHOTS naming a folder, the whole screen as the X server shows it goes into
// <folder>/<name>.png, for a person to look at; without it nothing happens.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vq::test {

// Returns once the picture is written: the starter does not wait for a program of the host
// system, so the file is watched until its size holds.
inline void SaveScreen(const char* name) {
  const char* dir = std::getenv("VQ_SCREENSHOTS");
  if (dir == nullptr) return;
  Sleep(500);  // the window manager's last placing and painting
  const std::string file = std::string(dir) + "/" + name + ".png";
  const std::filesystem::path seen = "Z:" + file;
  std::error_code ignored;
  std::filesystem::remove(seen, ignored);
  (void)std::system(("start /wait /unix /usr/bin/import -window root " + file).c_str());
  std::uintmax_t last = 0;
  for (int wait = 0; wait < 100; ++wait) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(seen, error);
    if (!error && size > 0 && size == last) return;
    last = error ? 0 : size;
    Sleep(100);
  }
}

}  // namespace vq::test
