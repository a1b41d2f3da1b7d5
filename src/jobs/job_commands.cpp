#include "jobs/job_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "jobs/job_manager_host.h"
#include "jobs/job_window_actions.h"
#include "jobs/jobs_folder.h"
#include "jobs/resource_ids.h"
#include "ui/accelerator_ids.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

constexpr int kJobMenuPosition = 0;
constexpr int kOpenMenuPosition = 1;
constexpr int kDeleteMenuPosition = 7;

std::string Text(int id) {
  char text[kItemTextCapacity] = {};
  LoadStringA(ModuleInstance(), static_cast<UINT>(id), text, sizeof text);
  return text;
}

std::string Formatted(int id, const std::string& value) {
  char text[kItemTextCapacity + 64] = {};
  std::snprintf(text, sizeof text, Text(id).c_str(), value.c_str());
  return text;
}

std::string JobsFolder() {
  std::string folder;
  return GetJobsFolder(folder) ? folder : std::string();
}

void ReportFailure(const JobManagerSession& session, Status status) {
  if (status.IsOk() || status.Message() == 0) return;
  (void)ShowAlert(ModuleInstance(), IDS_JOBS_WINDOW_TITLE, status.Message(), false, session.window);
}

// Whether the header of the job file of the folder can be read and names the device.
bool IsListedJob(const std::string& jobsFolder, const std::string& name,
                 const std::array<std::uint8_t, 64>& device) {
  std::ifstream in(JobFilePath(jobsFolder, name), std::ios::binary);
  std::vector<std::uint8_t> head(sizeof(std::int32_t) + sizeof(JobHeader));
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  const Result<JobDescription> description = ReadJobDescription(head);
  return description && IsJobOfDevice(*description, device.data());
}

std::vector<std::string> FindJobFiles(const std::array<std::uint8_t, 64>& device) {
  std::vector<std::string> names;
  const std::string jobsFolder = JobsFolder();
  if (jobsFolder.empty()) return names;
  std::error_code error;
  for (const auto& item : fs::directory_iterator(jobsFolder, error)) {
    if (!item.is_directory(error)) continue;
    const std::string name = item.path().filename().string();
    if (IsValidJobName(name) && IsListedJob(jobsFolder, name, device)) names.push_back(name);
  }
  return names;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return !LessIgnoringCase(a, b) && !LessIgnoringCase(b, a);
}

void FillJobFileMenu(const JobManagerSession& session, HMENU menu, int baseId) {
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
  if (session.jobFiles.empty()) {
    AppendMenuA(menu, MF_STRING | MF_GRAYED, static_cast<UINT_PTR>(baseId),
                Text(IDS_JOBS_NO_JOB).c_str());
    return;
  }
  std::vector<int> order(session.jobFiles.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return LessIgnoringCase(session.jobFiles[a], session.jobFiles[b]);
  });
  const bool open = baseId == IDM_JOBS_OPEN_FIRST;
  for (int index : order) {
    const std::string& name = session.jobFiles[static_cast<std::size_t>(index)];
    const bool current = open && session.job && SameIgnoringCase(name, session.job->Name());
    AppendMenuA(menu, MF_STRING | (current ? MF_CHECKED : 0U),
                static_cast<UINT_PTR>(baseId + index + 1), name.c_str());
  }
  if (!open) {
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(baseId),
                Text(IDS_JOBS_ALL_JOBS).c_str());
  }
}

std::array<std::uint8_t, 64> DeviceName() {
  const JobManagerHost& host = JobManagerHostOf();
  return host.deviceName ? host.deviceName() : std::array<std::uint8_t, 64>{};
}

void ForgetJob(JobManagerSession& session) {
  if (session.window != nullptr) {
    SendDlgItemMessageA(session.window, IDC_JOBS_ENTRIES, LB_RESETCONTENT, 0, 0);
  }
  DiscardJob(std::move(session.job), JobsFolder());
}

// Asks for the job's name; false when the user refused.
bool AskJobName(const JobManagerSession& session, std::string& name) {
  char text[kItemTextCapacity] = {};
  std::snprintf(text, sizeof text, "%s", name.c_str());
  for (;;) {
    if (!PromptForName(text, session.window, IDS_JOBS_SAVE_AS_PROMPT)) return false;
    if (IsValidJobName(text)) break;
    ReportFailure(session, kJobNameInvalid);
  }
  name = text;
  return true;
}

bool SaveUnder(JobManagerSession& session, const std::string& name, bool asCopy) {
  JobList& job = *session.job;
  JobSaveRequest request;
  request.jobsFolder = JobsFolder();
  if (request.jobsFolder.empty()) {
    ReportFailure(session, kJobFileUnwritable);
    return false;
  }
  // A job that has its folder (its file, or cache copies of its own) moves or copies it.
  request.currentName = job.HasJobFile() || job.OwnsFolder() ? job.Name() : std::string();
  request.newName = name;
  request.asCopy = asCopy && job.HasJobFile();
  request.confirmReplace = [&session] {
    return ShowAlert(ModuleInstance(), IDS_JOBS_WINDOW_TITLE, IDS_JOB_REPLACE_EXISTING, true,
                     session.window) == IDYES;
  };
  const std::vector<const JobItem*> entries = job.Entries();
  const Status saved = SaveJobFile(request, job.Description(), entries);
  if (!saved) {
    ReportFailure(session, saved);
    return false;
  }
  job.MarkSaved(name);
  return true;
}

}  // namespace

void ShowJobCaption(const JobManagerSession& session) {
  if (session.window == nullptr) return;
  std::string caption;
  if (session.job) caption = session.job->Name() + (session.job->Modified() ? " *" : "");
  char shown[kItemTextCapacity] = {};
  GetDlgItemTextA(session.window, IDC_JOBS_CAPTION, shown, sizeof shown);
  if (caption != shown) SetDlgItemTextA(session.window, IDC_JOBS_CAPTION, caption.c_str());
}

void RebuildJobFileMenus(JobManagerSession& session) {
  session.jobFiles = FindJobFiles(DeviceName());
  if (session.window == nullptr) return;
  const HMENU job = GetSubMenu(GetMenu(session.window), kJobMenuPosition);
  if (job == nullptr) return;
  FillJobFileMenu(session, GetSubMenu(job, kOpenMenuPosition), IDM_JOBS_OPEN_FIRST);
  FillJobFileMenu(session, GetSubMenu(job, kDeleteMenuPosition), IDM_JOBS_DELETE_FIRST);
}

bool ConfirmSaveJob(JobManagerSession& session) {
  if (!session.job || !session.job->Modified()) return true;
  const std::string question = Formatted(IDS_JOBS_SAVE_CHANGES, session.job->Name());
  const int answer =
      MessageBoxA(session.window, question.c_str(), Text(IDS_JOBS_WINDOW_TITLE).c_str(),
                  MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer == IDNO) return true;
  std::string name = session.job->Name();
  if (!session.job->HasJobFile() && !AskJobName(session, name)) return false;
  return SaveUnder(session, name, false);
}

void NewJob(JobManagerSession& session) {
  if (!ConfirmSaveJob(session)) return;
  ForgetJob(session);
  const JobManagerHost& host = JobManagerHostOf();
  // "Untitled-" and the next number whose folder is free.
  std::string base = Text(IDS_JOBS_UNTITLED);
  if (!base.empty() && base.back() == '-') base.pop_back();
  const std::string name = UnusedJobName(JobsFolder(), base, session.nextUntitled);
  session.job = std::make_unique<JobList>(
      DeviceName(),
      host.secondDeviceName ? host.secondDeviceName() : std::array<std::uint8_t, 64>{}, name);
  if (host.newJobOutput) session.job->SetDescription(host.newJobOutput());
  ShowJobCaption(session);
  ShowJobOutputLabels(session);
  EnableWorkrosterControls(session, true, true);
  RebuildJobFileMenus(session);
}

bool CloseJob(JobManagerSession& session, bool ask) {
  if (ask && !ConfirmSaveJob(session)) return false;
  ForgetJob(session);
  ShowJobCaption(session);
  ShowJobOutputLabels(session);
  EnableWorkrosterControls(session, false, false);
  RebuildJobFileMenus(session);
  return true;
}

void SaveJob(JobManagerSession& session, bool as) {
  if (!session.job) return;
  std::string name = session.job->Name();
  const bool hasFile = session.job->HasJobFile();
  if ((as || !hasFile) && !AskJobName(session, name)) return;
  // Save as under the job's own name, in any letter case, is a plain save.
  const bool copy = as && hasFile && !SameIgnoringCase(name, session.job->Name());
  if (!SaveUnder(session, name, copy)) return;
  ShowJobCaption(session);
  RebuildJobFileMenus(session);
}

void DeleteJobFiles(JobManagerSession& session, int position) {
  const std::string jobsFolder = JobsFolder();
  const auto confirmed = [&](const std::string& question) {
    return MessageBoxA(session.window, question.c_str(), Text(IDS_WARNING_CAPTION).c_str(),
                       MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
  };
  std::error_code error;
  if (position > 0) {
    if (position > static_cast<int>(session.jobFiles.size())) return;
    const std::string name = session.jobFiles[static_cast<std::size_t>(position - 1)];
    const bool current = session.job && SameIgnoringCase(name, session.job->Name());
    if (!confirmed(current ? Text(IDS_JOBS_DELETE_CURRENT)
                           : Formatted(IDS_JOBS_DELETE_NAMED, name))) {
      return;
    }
    if (!jobsFolder.empty() && IsValidJobName(name))
      fs::remove_all(JobFolderPath(jobsFolder, name), error);
    if (current) (void)CloseJob(session, false);
  } else {
    if (!confirmed(Text(IDS_JOBS_DELETE_ALL))) return;
    for (const std::string& name : session.jobFiles) {
      if (!jobsFolder.empty() && IsValidJobName(name))
        fs::remove_all(JobFolderPath(jobsFolder, name), error);
    }
    // A job never saved stays open.
    if (session.job && session.job->HasJobFile()) (void)CloseJob(session, false);
  }
  RebuildJobFileMenus(session);
}

void OpenJobFile(JobManagerSession& session, int position) {
  if (position < 1 || position > static_cast<int>(session.jobFiles.size())) return;
  if (!ConfirmSaveJob(session)) return;
  const std::string name = session.jobFiles[static_cast<std::size_t>(position - 1)];
  const JobManagerHost& host = JobManagerHostOf();
  EntryReadContext context = host.readContext ? host.readContext() : EntryReadContext{};
  MissingFileResolver resolver([&session](const std::string& path, std::string& chosen) {
    return AskForMissingJobSource(session, path, chosen);
  });
  context.resolver = &resolver;
  const std::array<std::uint8_t, 64> device = DeviceName();
  Result<JobFileContents> contents = LoadJobFile(JobsFolder(), name, device.data(), context);
  if (!contents) {
    // The job that is open stays; the one on disk is left as it is.
    ReportFailure(session, contents.GetStatus());
    return;
  }
  ForgetJob(session);
  session.job = JobFromFile(
      std::move(*contents),
      host.secondDeviceName ? host.secondDeviceName() : std::array<std::uint8_t, 64>{}, name);
  EnableWorkrosterControls(session, true, true);
  SyncJobEntryList(session);
  RebuildJobFileMenus(session);
}

}  // namespace vq
