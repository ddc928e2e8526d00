// Fuzz target for the settings files: the input is a settings file and,
// after a NUL byte when there is one, a project path (made absolute). The
// file is read as each settings file of the program — TavFormSet.ini,
// TavList.ini, MANAGE.INI, UpDateInfo.INI — and written back by the
// program's own writers. Any crash, hang or sanitizer report is a bug; so is:
// a file that reads differently once saved (saving twice must write the same
// bytes); options that read back other than as they were saved, whatever
// else the file holds; an open-file registry that lets a held project be
// opened twice or keeps it after its close; or management information that
// reads back other than as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/ProjectGuard.h"
#include "app/Settings.h"
#include "app/UpdateCheck.h"
#include "data/IniFile.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace {

namespace fs = std::filesystem;
using tavrel::app::ManagementInfo;
using tavrel::data::IniFile;
using tavrel::data::Options;
using tavrel::testing::ReadFile;
using tavrel::testing::WriteFile;

void Require(bool condition) {
  if (!condition) std::abort();
}

const fs::path& Directory() {
  static tavrel::testing::TempDir directory;
  return directory.path();
}

// Saved once, the file is in the writer's form: loading and saving it again
// writes the same bytes.
void CheckSaveIsStable(const fs::path& file) {
  IniFile ini = IniFile::Load(file);
  fs::path first = Directory() / "first.ini";
  fs::path second = Directory() / "second.ini";
  Require(ini.Save(first).ok());
  Require(IniFile::Load(first).Save(second).ok());
  Require(ReadFile(first) == ReadFile(second));
}

bool SameOptions(const Options& a, const Options& b) {
  return a.view_gongjong == b.view_gongjong && a.view_ilwi_deaga == b.view_ilwi_deaga &&
         a.danga_update == b.danga_update && a.auto_calc == b.auto_calc &&
         a.enter_key == b.enter_key;
}

// Options read from any file are valid ones, and the program's writes read
// back as written whatever else the file holds.
void CheckOptions(const std::string& bytes) {
  const fs::path& program = Directory();
  WriteFile(program / tavrel::app::kFormSetFile, bytes);
  Options options;
  tavrel::app::LoadSettings(program, options);
  Require(options.enter_key >= 0 && options.enter_key <= 2);
  Options changed = options;
  changed.view_gongjong = !options.view_gongjong;
  changed.danga_update = !options.danga_update;
  changed.auto_calc = !options.auto_calc;
  changed.enter_key = (options.enter_key + 1) % 3;
  tavrel::app::SaveSettings(program, changed);
  tavrel::app::SaveOptions(program, changed);
  Options reread;
  tavrel::app::LoadSettings(program, reread);
  Require(SameOptions(changed, reread));
}

// While another program holds a project, "Check" refuses it a second time
// until "Delete"; once that program has ended its entry is stale. The file's
// other entries do not change the answers.
void CheckRegistry(const std::string& bytes, const std::string& project_path) {
  const fs::path& program = Directory();
  WriteFile(program / tavrel::app::kOpenListFile, bytes);
  auto hold = tavrel::app::TakeProjectHold(program, project_path);
  Require(hold->taken());
  bool registered = tavrel::app::RegisterOpenFile(program, "Check", project_path);
  if (registered) Require(!tavrel::app::RegisterOpenFile(program, "Check", project_path));
  Require(tavrel::app::RegisterOpenFile(program, "Delete", project_path));
  Require(tavrel::app::RegisterOpenFile(program, "Check", project_path));
  Require(!tavrel::app::RegisterOpenFile(program, "Check", project_path));
  hold->Release();
  Require(tavrel::app::RegisterOpenFile(program, "Check", project_path));
  Require(tavrel::app::RegisterOpenFile(program, "Delete", project_path));
}

// Values the management dialog can hold: one line, no blanks at either end
// (the file's form keeps neither).
std::string DialogValue(std::string_view text) {
  std::string value;
  for (char c : text) {
    if (c != '\r' && c != '\n') value += c;
  }
  size_t first = value.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

void CheckManagementInfo(const std::string& bytes, const std::string& text) {
  fs::path work = Directory() / "work";
  fs::create_directories(work);
  WriteFile(work / "manage.ini", bytes);  // found without regard to case
  ManagementInfo info = tavrel::app::ReadManagementInfo(work);
  int n = 0;
  for (const auto& [section, keys] : ManagementInfo::Layout()) {
    for (const std::string& key : keys) {
      if (n++ % 2 == 0)
        info.Set(section, key, DialogValue(text.substr(0, static_cast<size_t>(n) * 7)));
    }
  }
  Require(tavrel::app::WriteManagementInfo(work, info).ok());
  ManagementInfo reread = tavrel::app::ReadManagementInfo(work);
  for (const auto& [section, keys] : ManagementInfo::Layout()) {
    for (const std::string& key : keys) Require(reread.Get(section, key) == info.Get(section, key));
  }
  fs::remove_all(work);
}

void CheckUpdateInfo(const std::string& bytes) {
  const fs::path& program = Directory();
  WriteFile(program / tavrel::app::kUpdateInfoFile, bytes);
  (void)tavrel::app::LocalVersion(program);
  (void)tavrel::app::RemoteVersion(program / tavrel::app::kUpdateInfoFile);
  std::string folder = tavrel::app::UpdateFolder(program);
  Require(folder.empty() || (folder.starts_with("https://") && folder.ends_with("/")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string bytes(input.substr(0, nul));
  std::string path = "/home/user/P2026-07.Tav";
  if (nul != std::string_view::npos) {
    std::string_view rest = input.substr(nul + 1);
    path = "/" + std::string(rest.substr(0, rest.find('\0')));
  }

  fs::path file = Directory() / "input.ini";
  WriteFile(file, bytes);
  CheckSaveIsStable(file);
  CheckOptions(bytes);
  CheckRegistry(bytes, path);
  CheckManagementInfo(bytes, path);
  CheckUpdateInfo(bytes);
  return 0;
}
