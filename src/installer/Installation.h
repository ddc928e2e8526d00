// Installation: unpacking Setting.ZIP into the installation directory through
// the archive library, with UnInst.dat written as the members land.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "data/Interaction.h"

namespace tavrel::installer {

inline constexpr const char* kSettingArchive = "Setting.ZIP";

// The free bytes where `installation_dir` is or would be made (its nearest
// existing folder); nothing when the system cannot say.
std::optional<uint64_t> FreeBytesFor(const std::filesystem::path& installation_dir);

class Installation {
 public:
  // Messages and questions go to `interaction`; `progress` is the progress
  // page: its label shows the folder being filled, its bar counts members.
  Installation(data::Interaction& interaction, data::ProgressTarget& progress)
      : interaction_(interaction), progress_(progress) {}

  // Installs `source_dir`/Setting.ZIP (with the archive library found in
  // `source_dir`) into `installation_dir`. True on success. On failure the
  // reason has been shown, then "프로그램설치 오류…" titled "오류"; UnInst.dat
  // is removed, members unpacked before the failure stay, and nothing has
  // been written outside `installation_dir`. A member whose name would lead
  // outside it (absolute, "..", through a symbolic link) fails the whole
  // installation before anything is unpacked where it points.
  bool Run(const std::filesystem::path& source_dir, const std::filesystem::path& installation_dir);

  // The installation directory as it was installed: absolute, with the
  // links of its existing part resolved (UnInst.dat and the desktop entries
  // name it so, as the installed programs find themselves).
  const std::filesystem::path& installed_dir() const { return installed_dir_; }

 private:
  bool Install(const std::filesystem::path& source_dir,
               const std::filesystem::path& installation_dir);
  bool MakeDirectories(const std::filesystem::path& installation_dir);
  void Error(const std::string& utf8);

  data::Interaction& interaction_;
  data::ProgressTarget& progress_;
  std::filesystem::path installed_dir_;
};

}  // namespace tavrel::installer
