// WorkFolders: who a working (or temporary) directory belongs to. Beside
// every such directory D lies D.lock, locked by the program that uses D for as
// long as it does. The lock file names the project D was made for and, once
// the project is open or saved, the state of D's tables at that moment (the
// baseline) and the identity of the project's files then. A directory whose
// lock is free was left by a program that ended without closing: it is
// reclaimed, unless its tables changed since the baseline — then it holds
// work that was never saved, and is kept to be offered for recovery when its
// project is opened again.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataModule.h"
#include "platform/FileLock.h"
#include "xbase/Status.h"

namespace tavrel::data {

// D.lock for directory D.
std::filesystem::path OwnerFileOf(const std::filesystem::path& directory);

// What a working directory's owner file records.
struct WorkOwner {
  std::string project_path;         // as the program opened it
  std::string project_fingerprint;  // the project's files when last read or written
  std::optional<std::string> tables;  // the baseline; none before the open finished
};

// Writes the owner record of `directory`: the project path, and, when
// `with_baseline`, the present state of its tables and `project_fingerprint`.
// The caller holds the directory's lock.
Status WriteWorkOwner(const std::filesystem::path& directory, const std::string& project_path,
                      const std::string& project_fingerprint, bool with_baseline);
std::optional<WorkOwner> ReadWorkOwner(const std::filesystem::path& directory);

// The tables of `directory` ("*.DB?") by name, size and time of change.
std::string TablesState(const std::filesystem::path& directory);

// Whether `directory`'s tables changed since its baseline (never, when there
// is no baseline: the open that made it never finished).
bool HasUnsavedWork(const std::filesystem::path& directory);

// A working directory left by a program that ended without closing, with its
// tables changed since its baseline. `lock` is held: the directory is this
// program's to adopt or to remove.
struct UnsavedWork {
  std::filesystem::path directory;
  WorkOwner owner;
  std::shared_ptr<platform::FileLock> lock;
};

// The directories under `base` left with unsaved work of the project opened
// as `project_path`, newest first.
std::vector<UnsavedWork> FindUnsavedWork(const std::filesystem::path& base, const std::string& project_path);

// Removes `directory` and its owner file; `lock` (held) is given up after.
void RemoveWorkDirectory(const std::filesystem::path& directory, platform::FileLock& lock);

// Removes the project's working and temporary directories with their owner
// files, gives up their locks and forgets both paths.
void ForgetWorkDirectories(ProjectState& project);

// Gives up every lock the project holds, removing their files.
void ReleaseHolds(ProjectState& project);

}  // namespace tavrel::data
