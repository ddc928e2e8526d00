// InstalledFiles: two layouts only, so nothing is ever looked up on a search
// path where another user's file could stand in for ours.
#include "app/InstalledFiles.h"

#include <string>
#include <system_error>

namespace tavrel::app {

namespace fs = std::filesystem;

fs::path ExecutableDirectory() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self.parent_path();
}

std::optional<fs::path> InstalledMasterData(const fs::path& executable_dir) {
  if (executable_dir.empty()) return std::nullopt;
  std::error_code error;
  fs::path data = (executable_dir.parent_path() / "share" / "tavrel").lexically_normal();
  if (!fs::is_directory(data / "_MASTER", error)) return std::nullopt;
  return data;
}

fs::path CompanionFile(const fs::path& executable_dir, std::string_view name) {
  fs::path beside = fs::absolute(executable_dir / name);
  std::error_code error;
  if (fs::exists(beside, error)) return beside;
  fs::path packaged =
      fs::absolute((executable_dir.parent_path() / "lib" / "tavrel" / name).lexically_normal());
  return fs::exists(packaged, error) ? packaged : beside;
}

}  // namespace tavrel::app
