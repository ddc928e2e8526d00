// ProgramDirectory: the first of the candidate places that is laid out, or
// the user's own one made from the installed master data.
#include "app/ProgramDirectory.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "app/InstalledFiles.h"

namespace tavrel::app {

namespace fs = std::filesystem;

namespace {

fs::path DataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tavrel";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local/share/tavrel";
  return {};
}

bool IsLaidOut(const fs::path& directory) {
  std::error_code error;
  return !directory.empty() && fs::is_directory(directory / "_MASTER", error);
}

Status CopyMissing(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to, error);
  if (error) return Status::IoError(to.string() + ": " + error.message());
  for (fs::recursive_directory_iterator it(from, error), end; !error && it != end;
       it.increment(error)) {
    fs::path target = to / it->path().lexically_relative(from);
    if (it->is_symlink()) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) {
      fs::create_directories(target, error);
    } else if (it->is_regular_file() && !fs::exists(fs::symlink_status(target))) {
      fs::copy_file(it->path(), target, error);
      if (!error)
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, error);
    }
    if (error) return Status::IoError(target.string() + ": " + error.message());
  }
  if (error) return Status::IoError(from.string() + ": " + error.message());
  for (const char* sub :
       {"_MASTER/_MST", "_MASTER/_RPTFORM", "_MASTER/_STROOM", "_MASTER/_TMP", "_USER"}) {
    fs::create_directories(to / sub, error);
    if (error) return Status::IoError((to / sub).string() + ": " + error.message());
  }
  return Status::Ok();
}

// Lays `target` out in a private directory beside it and renames it into
// place; another program that got there first wins, and ours is dropped.
Status SeedNew(const fs::path& master_data, const fs::path& target) {
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) return Status::IoError(target.parent_path().string() + ": " + error.message());
  std::string pattern = (target.parent_path() / (".tavrel-seed-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return Status::IoError(pattern + ": cannot be made");
  fs::path staging(pattern);
  Status copied = CopyMissing(master_data, staging);
  if (copied.ok()) {
    fs::permissions(staging,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
    fs::rename(staging, target, error);
  }
  fs::remove_all(staging, error);  // gone after the rename; left only when something failed
  if (!copied.ok()) return copied;
  return IsLaidOut(target) ? Status::Ok()
                           : Status::IoError(target.string() + ": cannot be laid out");
}

}  // namespace

Status SeedProgramDirectory(const fs::path& master_data, const fs::path& target) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(target, error))) return SeedNew(master_data, target);
  return CopyMissing(master_data, target);
}

Result<fs::path> FindProgramDirectory() { return FindProgramDirectory(ExecutableDirectory()); }

Result<fs::path> FindProgramDirectory(const fs::path& executable_dir) {
  if (const char* home = std::getenv("TAVREL_HOME"); home && *home) {
    if (IsLaidOut(home)) return fs::path(home);
    return Status::NotFound(std::string(home) + ": TAVREL_HOME holds no _MASTER directory");
  }
  if (IsLaidOut(executable_dir)) return executable_dir;
  fs::path data = DataHome();
  std::optional<fs::path> installed = InstalledMasterData(executable_dir);
  if (installed && !data.empty()) {
    Status seeded = SeedProgramDirectory(*installed, data);
    if (!seeded.ok())
      return seeded.WithContext("the program directory cannot be made from " + installed->string());
  }
  if (IsLaidOut(data)) return data;
  return Status::NotFound("no program directory with _MASTER: looked in " +
                          executable_dir.string() + " and " + data.string());
}

}  // namespace tavrel::app
