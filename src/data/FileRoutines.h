// FileRoutines: copying, deleting and making the files and directories of a
// project, with the messages the user sees when that fails. Names match
// without regard to letter case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "data/DataModule.h"
#include "data/Interaction.h"
#include "xbase/Result.h"
#include "xbase/Table.h"

namespace tavrel::data {

// The system's temporary directory.
std::filesystem::path TempPath();

// Copies `source` over `target` (replacing it, through a file beside it that
// is renamed into place). False when the copy fails.
bool CopyFileOver(const std::filesystem::path& source, const std::filesystem::path& target);

// Copies every file of `source_dir` matching name.extension ("*" matches
// anything) to `target_dir`, under its own name when `new_name` is "*", else
// as new_name + the file's extension. A failed copy shows its source path +
// "\r\r파일 복사오류" and gives false; nothing to copy gives true.
bool CopyFiles(const std::filesystem::path& source_dir, std::string_view name,
               const std::filesystem::path& target_dir, std::string_view new_name,
               std::string_view extension, Interaction& interaction);

// Deletes every file of `directory` matching name.extension ("*" allowed).
void DeleteFiles(const std::filesystem::path& directory, std::string_view name,
                 std::string_view extension);

// Whether `name` may name a directory under a base directory: not empty, no
// separator, not "." or "..". Names from outside (project codes, archive
// names) are checked before they become paths.
bool IsSafeDirectoryName(std::string_view name);

// Creates and returns the first of base/name, base/name(1) .. base/name(9)
// that no running program uses, and holds it for `project` (its lock goes into
// project.holds; its owner record names project.project_path). A directory
// left by a program that ended without closing is reclaimed, unless it holds
// unsaved work (WorkFolders.h), which is kept for recovery. When all ten are
// in use, or `name` is not a safe directory name, or the directory cannot be
// made: shows why and fails.
Result<std::filesystem::path> MakeWorkDirectory(const std::filesystem::path& base, std::string_view name,
                                                ProjectState& project, Interaction& interaction);

// Opens `table` on `path`, exclusively for mode "T" and shared otherwise. A
// failure shows "File Open Error\r\r( path )" and gives false. A damaged
// compound index is mended in memory only: the files stay as they are.
bool OpenTable(xbase::Table& table, const std::filesystem::path& path, std::string_view mode,
               Interaction& interaction);

// Shows "File Open Error\r\r( path )", what every failed open of a table says.
void ShowOpenError(const std::filesystem::path& path, Interaction& interaction);

// Whether file `name` matches the pattern part `pattern` ("*" or a name,
// compared without regard to letter case).
bool MatchesPatternPart(std::string_view name, std::string_view pattern);

}  // namespace tavrel::data
