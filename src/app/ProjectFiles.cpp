// ProjectFiles: every path the program writes is inside the program
// directory's _USER and _MASTER/_TMP, whatever names the archive holds.
#include "app/ProjectFiles.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "app/ArchiveLibrary.h"
#include "app/ReplacementJournal.h"
#include "data/FileRoutines.h"
#include "data/ProjectSettings.h"
#include "data/WorkFolders.h"
#include "data/WorkingSetPreparation.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::app {

namespace fs = std::filesystem;
using data::Cp949Text;
using data::Icon;

namespace {

fs::path UserDir(const data::DataModuleTav10& module) { return data::UserFolder(module.project().program_dir); }
fs::path MasterTemp(const data::DataModuleTav10& module) { return data::TempFolder(module.project().program_dir); }

void ShowCheck(data::DataModuleTav10& module, const char* utf8) {
  module.interaction().ShowMessage(Cp949Text(utf8), Cp949Text("확인"), Icon::kInformation);
}

const char kNoData[] = "자료가 존재하지 않습니다.\r\r확인하신 후 다시 작업 하십시오.";
const char kNotAProject[] = "입찰용 파일이 아닙니다.\r\r확인하신 후 다시 작업 하십시오.";
const char kCannotExtract[] = "파일의 압축을 풀 수 없습니다.\r\r확인하신 후 다시 작업 하십시오.";

// The members a working set is made of: tables with their memo and index
// files. Saves store only "*.DB?" (tables and DBT memos); index files, which
// the preparation builds anyway, and FoxPro memos are taken when an older
// archive carries them. Nothing else of an archive reaches the working
// directory.
const char kProjectTables[] = "*.DB?\n*.CDX\n*.FPT";

bool HasExtension(const fs::path& path, const char* extension) {
  return xbase::EqualsIgnoringAsciiCase(path.extension().string(), extension);
}

void RemoveDirectory(const fs::path& directory) {
  std::error_code error;
  if (!directory.empty()) fs::remove_all(directory, error);
}

// Makes the working and temporary directories named `name`.
bool MakeDirectories(data::DataModuleTav10& module, const std::string& name) {
  data::ProjectState& project = module.project();
  auto work = data::MakeWorkDirectory(UserDir(module), name, project, module.interaction());
  if (!work.ok()) return false;
  project.work_dir = *work;
  auto temp = data::MakeWorkDirectory(MasterTemp(module), name, project, module.interaction());
  if (!temp.ok()) {
    data::ForgetWorkDirectories(project);
    return false;
  }
  project.temp_dir = *temp;
  return true;
}

void ForgetSettings(data::ProjectState& project) {
  project.project_code.clear();
  project.project_name.clear();
  project.work_kind.clear();
}

// Opens the settings table at `path` in record order (it is opened straight,
// without the preparation, so it has no index) and reads the project's
// settings from its record. A table without a record, or whose record has
// no project code, is no bid project: the code names the project, and an
// empty one means that no project is open, so such a project could never be
// closed and its working directory never deleted. False, with the reason
// shown, in that case and when the table cannot be opened.
bool ReadSettingsTable(data::DataModuleTav10& module, const fs::path& path) {
  xbase::Table& gcod11 = module.Main("GCOD11");
  gcod11.Close();
  // On a closed table SetOrder only notes the order for the open, and
  // cannot fail.
  (void)gcod11.SetOrder("");
  if (!data::OpenTable(gcod11, path, "F", module.interaction())) return false;
  bool has_record = gcod11.RecNo() != 0;
  if (has_record) ReadProjectSettings(module, gcod11);
  gcod11.Close();
  if (!has_record || module.project().project_code.empty()) {
    ForgetSettings(module.project());
    ShowCheck(module, kNotAProject);
    return false;
  }
  return true;
}

// Reads the settings from the archive's GCOD11.DBF, extracted alone into a
// directory of this open's own, so two instances opening projects at once
// never share the file, and removed again.
bool ReadArchiveSettings(data::DataModuleTav10& module, ArchiveLibrary& library, const fs::path& path) {
  fs::path temp = MasterTemp(module) / ("~open-" + std::to_string(getpid()));
  // A directory that cannot be made fails the extraction into it.
  std::error_code made;
  fs::create_directories(temp, made);
  if (library.Extract(false, "", path.string(), "GCOD11.DBF", temp.string()) != 0) {
    RemoveDirectory(temp);
    ShowCheck(module, kNotAProject);
    return false;
  }
  bool read = ReadSettingsTable(module, temp / "GCOD11.DBF");
  RemoveDirectory(temp);
  return read;
}

// Extracts the project's tables from `archive` into the working directory.
// The library refuses archives that declare more than a project holds, or
// more than the disk can take, before it writes anything, and shows why;
// here the user learns which file could not be opened, and whatever the
// open made is removed.
bool ExtractProjectTables(data::DataModuleTav10& module, ArchiveLibrary& library, const fs::path& archive) {
  if (library.Extract(false, "", archive.string(), kProjectTables, module.project().work_dir.string()) == 0) {
    return true;
  }
  ForgetProject(module);
  module.interaction().ShowMessage(archive.string() + "\r\r" + Cp949Text(kCannotExtract), Cp949Text("확인"),
                                   Icon::kWarning);
  return false;
}

}  // namespace

void ReadProjectSettings(data::DataModuleTav10& module, xbase::Table& gcod11) {
  data::ReadProjectSettings(module.project(), gcod11);
}

void ForgetProject(data::DataModuleTav10& module) {
  data::ForgetWorkDirectories(module.project());
  ForgetSettings(module.project());
  // Nothing of the project is left to guard: its locks go too.
  data::ReleaseHolds(module.project());
  module.project().opened_fingerprint.clear();
}

bool OpenArchiveProject(data::DataModuleTav10& module, const fs::path& path) {
  auto library = ArchiveLibrary::Load(module.project().program_dir, module.interaction());
  if (!library) return false;
  std::vector<std::string> members = library->List(path.string());
  if (members.empty()) {
    ShowCheck(module, kNoData);
    return false;
  }
  auto is_settings = [](const std::string& member) {
    return xbase::EqualsIgnoringAsciiCase(fs::path(member).filename().string(), "GCOD11.DBF");
  };
  if (std::none_of(members.begin(), members.end(), is_settings)) {
    ShowCheck(module, kNotAProject);
    return false;
  }
  if (!ReadArchiveSettings(module, *library, path)) return false;
  if (!MakeDirectories(module, path.stem().string())) {
    ForgetSettings(module.project());
    return false;
  }
  return ExtractProjectTables(module, *library, path);
}

bool OpenLegacyProject(data::DataModuleTav10& module) {
  data::ProjectState& project = module.project();
  auto library = ArchiveLibrary::Load(project.program_dir, module.interaction());
  if (!library) return false;
  fs::path archive = project.project_dir / "GDATA.ZIP";
  if (auto found = xbase::FileSystem::Default()->FindIgnoringCase(archive); found.ok()) archive = *found;
  if (library->List(archive.string()).empty()) {
    ShowCheck(module, kNoData);
    return false;
  }
  fs::path settings = project.project_dir / "GCOD11.DBF";
  if (auto found = xbase::FileSystem::Default()->FindIgnoringCase(settings); found.ok()) settings = *found;
  if (!ReadSettingsTable(module, settings)) return false;
  if (!MakeDirectories(module, project.project_code)) {
    ForgetSettings(project);
    return false;
  }
  fs::path notes = project.project_dir / "GCOD11.Txt";
  if (auto found = xbase::FileSystem::Default()->FindIgnoringCase(notes); found.ok()) {
    // The notes only travel along: nothing reads the working copy and no
    // save stores it, so a copy that fails loses nothing (the original stays
    // beside GCOD11.DBF).
    (void)data::CopyFileOver(*found, project.work_dir / found->filename());
  }
  return ExtractProjectTables(module, *library, archive);
}

namespace {

// The working directory's tables and memo files ("*.DB?"), which are what an
// archive of the project holds.
Result<std::vector<std::string>> WorkingTables(const fs::path& work_dir) {
  std::vector<std::string> files;
  std::error_code error;
  fs::directory_iterator entries(work_dir, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::path& path = entries->path();
    std::string extension = path.extension().string();
    if (extension.size() == 4 && xbase::EqualsIgnoringAsciiCase(extension.substr(0, 3), ".DB") &&
        entries->is_regular_file(error)) {
      files.push_back(path.string());
    }
    if (error) break;
  }
  // A table left out of the listing would be left out of the archive.
  if (error) return Status::IoError(work_dir.string() + ": " + error.message());
  if (files.empty()) return Status::NotFound(work_dir.string() + ": no tables to save");
  return files;
}

// Writes the working set as an archive under `staged`; false (shown) when it
// could not be.
bool CreateArchive(data::DataModuleTav10& module, ArchiveLibrary& library, const fs::path& staged) {
  auto files = WorkingTables(module.project().work_dir);
  if (!files.ok()) {
    module.interaction().ShowMessage(files.status().message(), Cp949Text("저장"), Icon::kError);
    return false;
  }
  return library.Create(false, "", staged.string(), *files) == 0;
}

}  // namespace

bool SaveArchive(data::DataModuleTav10& module, const fs::path& path) {
  auto library = ArchiveLibrary::Load(module.project().program_dir, module.interaction());
  if (!library) return false;
  module.interaction().SetBusy(true);
  xbase::FileSystem& files = *xbase::FileSystem::Default();
  // A fresh archive beside the old one, under a name of its own: it holds
  // exactly the working set, and the old file stays whole until the new one
  // replaces it in one step.
  fs::path staged = StagedNameFor(path);
  bool saved = CreateArchive(module, *library, staged);
  if (saved) saved = files.Rename(staged, path).ok();
  // The failure is what the caller reports; a copy that cannot be removed
  // now goes with the next successful save.
  if (!saved) (void)files.Remove(staged);
  if (saved) RemoveStaleStaged(files, path);
  module.interaction().SetBusy(false);
  return saved;
}

bool SaveLegacyArchive(data::DataModuleTav10& module) {
  return SaveArchive(module, module.project().project_dir / "GDATA.ZIP");
}

bool SaveLegacyProject(data::DataModuleTav10& module, const fs::path& directory) {
  auto library = ArchiveLibrary::Load(module.project().program_dir, module.interaction());
  if (!library) return false;
  xbase::FileSystem& files = *xbase::FileSystem::Default();
  std::error_code made;
  fs::create_directories(directory, made);
  auto target = [&](const char* name) {
    auto found = files.FindIgnoringCase(directory / name);
    return found.ok() ? *found : directory / name;
  };
  fs::path archive = target("GDATA.ZIP");
  fs::path settings = target("GCOD11.DBF");
  std::vector<Replacement> replacements = {{StagedNameFor(archive), archive}, {StagedNameFor(settings), settings}};
  auto working_settings = files.FindIgnoringCase(module.project().work_dir / "GCOD11.DBF");
  module.interaction().SetBusy(true);
  bool staged = working_settings.ok() && CreateArchive(module, *library, replacements[0].staged) &&
                WriteStagedCopy(files, *working_settings, replacements[1].staged).ok();
  // The two files are replaced together: an open never sees the new
  // settings beside the old tables.
  Status replaced = staged ? ReplaceFiles(files, directory, replacements) : Status::IoError("not staged");
  if (!staged) {
    for (const Replacement& r : replacements) (void)files.Remove(r.staged);  // reported below
  }
  module.interaction().SetBusy(false);
  if (!replaced.ok() && staged) {
    module.interaction().ShowMessage(directory.string() + "\r\r" + replaced.message(), Cp949Text("저장"),
                                     Icon::kError);
  }
  return replaced.ok();
}

bool FinishPendingSave(data::DataModuleTav10& module) {
  const data::ProjectState& project = module.project();
  if (HasExtension(project.project_path, ".Tav")) {
    // An archive is replaced in one step; what a save that was cut short
    // leaves is a copy beside it, which nobody else writes while we hold it.
    RemoveStaleStaged(*xbase::FileSystem::Default(), project.project_path);
    return true;
  }
  Status finished = FinishReplacements(*xbase::FileSystem::Default(), project.project_dir);
  if (finished.ok()) return true;
  module.interaction().ShowMessage(project.project_dir.string() + "\r\r" +
                                       Cp949Text("마치지 못한 저장을 끝낼 수 없습니다.\r\r") + finished.message(),
                                   Cp949Text("확인"), Icon::kError);
  return false;
}

namespace {

const char kRecoveryQuestion[] =
    "이전 작업이 비정상적으로 종료되었습니다. 저장하지 않은 작업을 복구하시겠습니까?";

// Opens the project from the directory of unsaved work: its tables are the
// working set, as the program that ended left them.
bool AdoptUnsavedWork(data::DataModuleTav10& module, data::UnsavedWork& work) {
  data::ProjectState& project = module.project();
  project.holds.push_back(work.lock);
  project.work_dir = work.directory;
  auto settings = xbase::FileSystem::Default()->FindIgnoringCase(work.directory / "GCOD11.DBF");
  if (!settings.ok() || !ReadSettingsTable(module, *settings)) return false;
  std::string name = HasExtension(project.project_path, ".Tav") ? project.project_path.stem().string()
                                                                 : project.project_code;
  auto temp = data::MakeWorkDirectory(MasterTemp(module), name, project, module.interaction());
  if (!temp.ok()) return false;
  project.temp_dir = *temp;
  // Saves compare the project's files with what that program read.
  project.opened_fingerprint = work.owner.project_fingerprint;
  project.modified = true;
  return true;
}

}  // namespace

RecoveryOutcome RecoverUnsavedWork(data::DataModuleTav10& module, RecoveryChoice choice) {
  data::ProjectState& project = module.project();
  std::vector<data::UnsavedWork> found = data::FindUnsavedWork(UserDir(module), project.project_path.string());
  if (found.empty()) return RecoveryOutcome::kNone;
  data::UnsavedWork& newest = found.front();
  if (choice == RecoveryChoice::kLeave) {
    module.interaction().ShowMessage(
        Cp949Text("이전 작업이 비정상적으로 종료되어 저장하지 않은 작업이 남아 있습니다.\r( ") +
            newest.directory.string() + Cp949Text(" )\r입찰내역관리에서 이 파일을 열면 복구할 수 있습니다."),
        Cp949Text("복구"), Icon::kWarning);
    return RecoveryOutcome::kLeft;
  }
  if (choice == RecoveryChoice::kAsk) {
    data::Answer answer = module.interaction().Ask(Cp949Text(kRecoveryQuestion), Cp949Text("복구"),
                                                   Icon::kConfirmation, data::Buttons::kYesNo, data::Answer::kYes);
    if (answer == data::Answer::kYes) {
      if (AdoptUnsavedWork(module, newest)) return RecoveryOutcome::kRecovered;
      ForgetProject(module);
      return RecoveryOutcome::kFailed;
    }
  }
  data::RemoveWorkDirectory(newest.directory, *newest.lock);
  return RecoveryOutcome::kDiscarded;
}

bool OpenWorkingSet(data::DataModuleTav10& module) {
  // Indexes rebuilt on the way are told in one message, when all is open.
  data::IndexRebuildNotice::Gathering one_message(module.index_rebuild_notice());
  if (!module.Main("GCOD11").IsActive() && !data::PrepareTable(module, "GCOD11.DBF", "F", "Y")) return false;
  xbase::Table& categories = module.Main("EKOG10");
  xbase::Table& items = module.Main("EMST10");
  if (!categories.IsActive() && !data::PrepareTable(module, "EKOG10.DBF", "F", "Y")) return false;
  if (!items.IsActive() && !data::PrepareTable(module, "EMST10.DBF", "F", "Y")) return false;
  if (!items.SetMasterSource(categories, "CODE").ok()) return false;
  // The moves below only position the views. One that fails leaves its
  // table where it was, with the details following that record, and writes
  // nothing, so nothing is lost or shown amiss.
  (void)categories.Next();
  (void)categories.First();
  xbase::Table& lines = module.Main("ECOD40");
  if (!lines.IsActive() && !data::PrepareTable(module, "ECOD40.DBF", "F", "Y")) return false;
  if (!lines.SetMasterSource(items, "CODE1").ok()) return false;
  (void)lines.First();
  xbase::Table& headings = module.Main("ECOD30");
  if (!headings.IsActive() && !data::PrepareTable(module, "ECOD30.DBF", "F", "Y")) return false;
  (void)headings.First();
  return true;
}

bool CloseWorkingSet(data::DataModuleTav10& module) {
  module.Main("ECOD40").ClearMasterSource();
  module.Main("EMST10").ClearMasterSource();
  module.CloseAll();
  data::ProjectState& project = module.project();
  bool stored = true;
  if (project.saving) {
    if (HasExtension(project.project_path, ".Tav")) stored = SaveArchive(module, project.project_path);
    if (HasExtension(project.project_path, ".DBF")) stored = SaveLegacyArchive(module);
  }
  if (project.closing) ForgetProject(module);
  return stored;
}

}  // namespace tavrel::app
