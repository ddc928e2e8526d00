// ProgramDirectory: the first of the candidate places that is laid out.
#include "app/ProgramDirectory.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace tavrel::app {

namespace fs = std::filesystem;

namespace {

fs::path ExecutableDirectory() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self.parent_path();
}

fs::path DataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tavrel";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/tavrel";
  return {};
}

bool IsLaidOut(const fs::path& directory) {
  std::error_code error;
  return !directory.empty() && fs::is_directory(directory / "_MASTER", error);
}

}  // namespace

Result<fs::path> FindProgramDirectory() {
  if (const char* home = std::getenv("TAVREL_HOME"); home && *home) {
    if (IsLaidOut(home)) return fs::path(home);
    return Status::NotFound(std::string(home) + ": TAVREL_HOME holds no _MASTER directory");
  }
  fs::path executable = ExecutableDirectory();
  if (IsLaidOut(executable)) return executable;
  fs::path data = DataHome();
  if (IsLaidOut(data)) return data;
  return Status::NotFound("no program directory with _MASTER: looked in " + executable.string() + " and " +
                          data.string());
}

}  // namespace tavrel::app
