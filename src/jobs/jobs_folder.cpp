#include "jobs/jobs_folder.h"

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/folder_decoration.h"
#include "jobs/resource_ids.h"

namespace vq {

namespace {

constexpr const char* kJobsFolderIconName = "JobsFolder";
constexpr const char* kFallbackJobsFolderName = "Jobs";

}  // namespace

bool GetJobsFolder(std::string& folder) {
  if (!GetProductDataFolder(folder)) return false;
  std::string name = ModuleString(IDS_JOBS_FOLDER_NAME);
  if (name.empty()) name = kFallbackJobsFolderName;
  folder += name + "\\";
  if (IsFolder(folder)) return true;
  if (!CreateFolderPath(folder) || !IsFolder(folder)) return false;
  (void)DecorateFolder(folder, IDI_JOBS_FOLDER, kJobsFolderIconName, IDS_JOBS_FOLDER_TIP);
  return true;
}

}  // namespace vq
