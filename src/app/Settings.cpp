// Settings: every settings file is an IniFile; errors fall back to defaults.
#include "app/Settings.h"

#include <chrono>
#include <thread>

#include "app/ProjectGuard.h"
#include "data/IniFile.h"
#include "xbase/Cp949.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::app {

namespace fs = std::filesystem;
using data::IniFile;

void LoadSettings(const fs::path& program_dir, data::Options& options) {
  IniFile ini = IniFile::Load(program_dir / kFormSetFile);
  const char* section = "Configuration";
  options.view_gongjong = ini.ReadBool(section, "ViewGongjong", true);
  options.view_ilwi_deaga = ini.ReadBool(section, "ViewIlwiDeaga", true);
  options.danga_update = ini.ReadBool(section, "DangaUpdate", true);
  options.auto_calc = ini.ReadBool(section, "AutoCalc", false);
  int enter = ini.ReadInteger(section, "EnterKey", 0);
  options.enter_key = enter == 1 || enter == 2 ? enter : 0;
}

void SaveSettings(const fs::path& program_dir, const data::Options& options) {
  fs::path path = program_dir / kFormSetFile;
  IniFile ini = IniFile::Load(path);
  ini.WriteBool("Configuration", "ViewGongjong", options.view_gongjong);
  ini.WriteBool("Configuration", "ViewIlwiDeaga", options.view_ilwi_deaga);
  // Settings that cannot be kept come back as their defaults next time; no
  // project data is in them.
  (void)ini.Save(path);
}

void SaveOptions(const fs::path& program_dir, const data::Options& options) {
  fs::path path = program_dir / kFormSetFile;
  IniFile ini = IniFile::Load(path);
  ini.WriteBool("Configuration", "DangaUpdate", options.danga_update);
  ini.WriteBool("Configuration", "AutoCalc", options.auto_calc);
  ini.WriteInteger("Configuration", "EnterKey", options.enter_key);
  // As above: options that cannot be kept come back as their defaults.
  (void)ini.Save(path);
}

namespace {

// Several programs change the registry: each reads, changes and writes it
// under its lock, waiting a moment for another that is doing the same.
platform::FileLock LockRegistry(const fs::path& registry) {
  fs::path lock_file = registry;
  lock_file += ".lock";
  for (int attempt = 0;; ++attempt) {
    platform::FileLock lock = platform::FileLock::TryTake(lock_file);
    if (lock.outcome() != platform::FileLock::Outcome::kHeldElsewhere || attempt == 100) return lock;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The registry's key for a project path: the path itself, except for the
// bytes that a settings file cannot keep in a key, written as %XX — '=' (it
// ends the key), line ends (they end the line), blanks at either end (they
// are trimmed), a leading ';' (a comment) — and '%' itself, so that no two
// paths share a key. Without this a path such as "/home/u/a=b/P.Tav" reads
// back as another key: a second opener would not find its entry, and its
// close would leave the entry behind.
std::string RegistryKey(std::string_view path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  size_t last = path.size();
  while (last > 0 && IsBlank(path[last - 1])) --last;
  std::string key;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    bool escaped = c == '%' || c == '=' || c == '\r' || c == '\n' || i >= last ||
                   (i == 0 && (IsBlank(c) || c == ';'));
    if (!escaped) {
      key += c;
      continue;
    }
    auto byte = static_cast<unsigned char>(c);
    key += '%';
    key += kHex[byte >> 4];
    key += kHex[byte & 0x0F];
  }
  return key;
}

}  // namespace

bool RegisterOpenFile(const fs::path& program_dir, std::string_view operation, const std::string& project_path) {
  fs::path path = program_dir / kOpenListFile;
  platform::FileLock lock = LockRegistry(path);
  if (!lock.taken()) return false;
  // Paths are keys here, and Linux tells "/P.Tav" from "/p.tav".
  IniFile ini = IniFile::Load(path, IniFile::KeyMatch::kExact);
  std::string key = RegistryKey(project_path);
  if (xbase::EqualsIgnoringAsciiCase(operation, "Check")) {
    // An entry of a program that has ended (its hold is free) is stale.
    if (ini.HasKey("List", key) && IsProjectHeld(program_dir, project_path)) return false;
    ini.Write("List", key, "1");
  } else if (xbase::EqualsIgnoringAsciiCase(operation, "Delete")) {
    ini.DeleteKey("List", key);
  } else {
    return false;
  }
  return ini.Save(path).ok();
}

const std::vector<std::pair<std::string, std::vector<std::string>>>& ManagementInfo::Layout() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> layout = {
      {"업체정보", {"회사명", "대표자명", "사업자등록번호", "주소", "담당자직책", "담당자명", "담당자연락처"}},
      {"입찰정보", {"공사관리번호", "입찰공고코드", "입찰공고명칭", "입찰일자"}},
      {"발주기관", {"발주기관", "발주기관 담당부서", "발주기관 담당자", "발주기관 연락처"}},
      {"수요기관", {"수요기관", "수요기관 담당부서", "수요기관 담당자", "수요기관 연락처"}},
      {"홈페이지", {"홈페이지"}},
  };
  return layout;
}

std::string ManagementInfo::Get(std::string_view section, std::string_view key) const {
  std::string wanted = std::string(section) + "\t" + std::string(key);
  for (const auto& [name, value] : values) {
    if (name == wanted) return value;
  }
  return {};
}

void ManagementInfo::Set(std::string_view section, std::string_view key, std::string value) {
  std::string name = std::string(section) + "\t" + std::string(key);
  for (auto& [existing, stored] : values) {
    if (existing == name) {
      stored = std::move(value);
      return;
    }
  }
  values.emplace_back(name, std::move(value));
}

ManagementInfo ReadManagementInfo(const fs::path& work_dir) {
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(work_dir / kManageFile);
  IniFile ini = IniFile::Load(found.ok() ? *found : work_dir / kManageFile);
  ManagementInfo info;
  for (const auto& [section, keys] : ManagementInfo::Layout()) {
    for (const std::string& key : keys) info.Set(section, key, ini.Read(Utf8ToCp949(section), Utf8ToCp949(key)));
  }
  return info;
}

Status WriteManagementInfo(const fs::path& work_dir, const ManagementInfo& info) {
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(work_dir / kManageFile);
  fs::path path = found.ok() ? *found : work_dir / kManageFile;
  IniFile ini = IniFile::Load(path);
  for (const auto& [section, keys] : ManagementInfo::Layout()) {
    for (const std::string& key : keys) {
      ini.Write(Utf8ToCp949(section), Utf8ToCp949(key), info.Get(section, key));
    }
  }
  return ini.Save(path);
}

}  // namespace tavrel::app
