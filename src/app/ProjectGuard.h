// ProjectGuard: what keeps a project to one live program and its files from
// being overwritten behind its back.
//
// - The hold: an advisory lock keyed by the project's path, taken by the
//   desktop program and tavrel-cli alike when they open a project and kept
//   until they close it or end (however they end). A second opener is told
//   that the project is open.
// - The fingerprint: the size, time, file number and a hash of the content of
//   the project's files, as the program read or last wrote them. A save
//   replaces the files only while they are still so.
// - The baseline: after every open and save, the working directory's owner
//   record notes its tables and the fingerprint, so that work left by a
//   program that ended without saving can be told and offered again.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DataModule.h"
#include "platform/FileLock.h"

namespace tavrel::app {

// The lock file that holds the project at `project_path` (any spelling of
// the same file gives the same lock).
std::filesystem::path ProjectHoldFile(const std::filesystem::path& program_dir,
                                      const std::filesystem::path& project_path);

// Takes the hold on `project_path`. kHeldElsewhere when another running
// program has the project open.
std::shared_ptr<platform::FileLock> TakeProjectHold(const std::filesystem::path& program_dir,
                                                    const std::filesystem::path& project_path);

// Whether a running program holds the project at `project_path`.
bool IsProjectHeld(const std::filesystem::path& program_dir, const std::filesystem::path& project_path);

// Shows "이미 열려진 파일입니다" (or why the hold could not be taken).
void ShowProjectHeld(data::DataModuleTav10& module, const platform::FileLock& hold);

// The files a project at `project_path` is made of, by its form: the archive;
// GCOD11.DBF and GDATA.ZIP; MAIN.TXT and the four text files beside it.
std::vector<std::filesystem::path> ContainerFiles(const std::filesystem::path& project_path);

// The fingerprint of the project's files now (a missing file counts too).
std::string ProjectFingerprint(const std::filesystem::path& project_path);

// Notes the project's files as read now (before the container is opened).
void RecordOpened(data::DataModuleTav10& module);

// Whether another program replaced or changed the project's files since this
// one read or last wrote them.
bool ChangedSinceOpened(const data::DataModuleTav10& module);

// After an open or a save: notes the project's files as they are now and
// the working directory's baseline.
void RecordBaseline(data::DataModuleTav10& module);

}  // namespace tavrel::app
