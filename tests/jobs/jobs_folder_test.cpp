#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "core/app_folders.h"
#include "core/settings_root.h"
#include "jobs/jobs_folder.h"

namespace vq {
namespace {

TEST_CASE("the jobs folder is made once, with its icon and tip, under the product's data") {
  const test::SettingsRoot root;
  std::string folder;
  REQUIRE(GetJobsFolder(folder));
  CHECK(folder == root.Folder() + "User\\Morvellan Imaging\\" + ProductName() + "\\Jobs\\");
  CHECK((GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_SYSTEM) != 0);
  const std::string ini = folder + "desktop.ini";
  const std::string text = test::ReadText(ini);
  CHECK(text.find("IconFile=JobsFolder.ico") != std::string::npos);
  CHECK(text.find("InfoTip=Vornaquill Jobs") != std::string::npos);
  CHECK(GetFileAttributesA((folder + "JobsFolder.ico").c_str()) != INVALID_FILE_ATTRIBUTES);

  // Asked again, the folder is taken as it is.
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  REQUIRE(test::WriteText(ini, "kept"));
  REQUIRE(GetJobsFolder(folder));
  CHECK(test::ReadText(ini) == "kept");
}

}  // namespace
}  // namespace vq
