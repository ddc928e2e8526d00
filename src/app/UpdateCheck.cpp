#include "app/UpdateCheck.h"

#include "data/IniFile.h"

namespace tavrel::app {

std::string LocalVersion(const std::filesystem::path& program_dir) {
  return data::IniFile::Load(program_dir / kUpdateInfoFile).Read("Info", "ver");
}

std::string RemoteVersion(const std::filesystem::path& downloaded) {
  return data::IniFile::Load(downloaded).Read("Info", "ver", "Error");
}

std::string UpdateFolder(const std::filesystem::path& program_dir) {
  std::string folder = data::IniFile::Load(program_dir / kUpdateInfoFile).Read("Info", "UpdateFolder");
  if (folder.rfind("https://", 0) != 0 || folder.size() <= 8) return "";
  // tavdown takes only an address naming TavrelUpdate; any other would close
  // the program for an update that never comes.
  if (folder.find("TavrelUpdate") == std::string::npos) return "";
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace tavrel::app
