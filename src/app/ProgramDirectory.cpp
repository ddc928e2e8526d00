// ProgramDirectory: the first of the candidate places that is laid out, or
// the user's own one made from the installed master data.
#include "app/ProgramDirectory.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

// The package's own files, which the program only reads: a newer package's
// copy replaces the user's (a program may need the tables of its own
// version). Print forms and MANAGE.INI keep what the user made of them.
bool BelongsToPackage(const fs::path& relative) {
  std::string text = relative.generic_string();
  return text.rfind("_MASTER/_STROOM/", 0) == 0 ||
         (!relative.has_parent_path() && relative.extension() == ".html");
}

bool SameContent(const fs::path& a, const fs::path& b) {
  std::error_code error;
  if (fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
  std::ifstream left(a, std::ios::binary);
  std::ifstream right(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(left), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(right));
}

// Copies `file` to `target` beside it first, so a copy cut short never
// stands in for the file.
void CopyInPlace(const fs::path& file, const fs::path& target, std::error_code& error) {
  fs::path partial = target;
  partial += ".seeding";
  fs::copy_file(file, partial, fs::copy_options::overwrite_existing, error);
  if (!error)
    fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    error);
  if (!error) fs::rename(partial, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(partial, ignored);
  }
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
    } else if (it->is_regular_file()) {
      fs::file_status there = fs::symlink_status(target);
      bool missing = !fs::exists(there);
      bool outdated = fs::is_regular_file(there) &&
                      BelongsToPackage(it->path().lexically_relative(from)) &&
                      !SameContent(it->path(), target);
      if (missing || outdated) CopyInPlace(it->path(), target, error);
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
