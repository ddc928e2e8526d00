// Settings: the user's options in TavFormSet.ini, the open-file registry in
// TavList.ini, and a project's management information in MANAGE.INI.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "data/DataModule.h"

namespace tavrel::app {

inline constexpr const char* kFormSetFile = "TavFormSet.ini";
inline constexpr const char* kOpenListFile = "TavList.ini";
inline constexpr const char* kManageFile = "MANAGE.INI";

// Reads section "Configuration" of TavFormSet.ini in `program_dir` into
// `options`; a missing file or key keeps the default. The Enter key: 1 Down,
// 2 none, anything else Tab.
void LoadSettings(const std::filesystem::path& program_dir, data::Options& options);
// Writes ViewGongjong and ViewIlwiDeaga; errors are ignored.
void SaveSettings(const std::filesystem::path& program_dir, const data::Options& options);
// Writes DangaUpdate, AutoCalc and EnterKey, as the options dialog stores
// them; errors are ignored.
void SaveOptions(const std::filesystem::path& program_dir, const data::Options& options);

// The open-file registry: "Check" adds `project_path` and returns true, or
// returns false when it is there already and a running program holds the
// project (ProjectGuard.h) — an entry left by a program that ended is taken
// over; "Delete" removes it and returns true. Any error gives false. The key
// is the path; bytes that a settings file cannot keep in a key ('=', line
// ends, blanks at either end, a leading ';') and '%' are written as %XX.
bool RegisterOpenFile(const std::filesystem::path& program_dir, std::string_view operation,
                      const std::string& project_path);

// The management information of a project: section → key → text (code page
// 949), every key read with an empty default.
struct ManagementInfo {
  static const std::vector<std::pair<std::string, std::vector<std::string>>>& Layout();  // UTF-8 names
  std::string Get(std::string_view section_utf8, std::string_view key_utf8) const;
  void Set(std::string_view section_utf8, std::string_view key_utf8, std::string value_cp949);

  std::vector<std::pair<std::string, std::string>> values;  // "section\tkey" (UTF-8) → value
};

ManagementInfo ReadManagementInfo(const std::filesystem::path& work_dir);
Status WriteManagementInfo(const std::filesystem::path& work_dir, const ManagementInfo& info);

}  // namespace tavrel::app
