// OpenedProject: a project opened for one tavrel-cli command, as the desktop
// program opens it, and closed — its working files deleted — when the
// command ends.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/CliInteraction.h"
#include "data/DataModule.h"
#include "xbase/Result.h"

namespace tavrel::cli {

// "archive", "legacy" or "text" by the file the user names; nullptr for
// anything else.
const char* FormOf(const std::filesystem::path& path);

// The program directory, or the reason on `err`.
Result<std::filesystem::path> ProgramDirectory(std::FILE* err);

// Takes the hold on `target` for a command that writes it; false, with the
// reason on `err`, when another running program has it open.
std::shared_ptr<platform::FileLock> HoldTarget(data::DataModuleTav10& module, const std::filesystem::path& target,
                                               std::FILE* err);

// Writes the open project as a text project into `directory`, replacing
// its text files all at once or not at all.
bool WriteTextProject(data::DataModuleTav10& module, const std::filesystem::path& directory);

class OpenedProject {
 public:
  OpenedProject(const std::filesystem::path& program_dir, CliInteraction& interaction)
      : module_(program_dir, interaction), discard_recovery_(interaction.discard_recovery()) {}
  ~OpenedProject();
  OpenedProject(const OpenedProject&) = delete;
  OpenedProject& operator=(const OpenedProject&) = delete;

  // Opens `path`; false (the reason already shown) when it cannot be —
  // among others when another running program has it open. Work another
  // program left unsaved is reported and left for the desktop program (or
  // discarded with --discard-recovery).
  bool Open(const std::filesystem::path& path, std::FILE* err);

  // Stores the project back where it came from, in its own form: an archive
  // as an archive, a legacy project into its GDATA.ZIP, a text project as
  // its text files. False, with the reason on `err`, when it could not be,
  // and when another program changed the project's files since they were
  // read (they are not overwritten then).
  bool SaveBack(std::FILE* err);

  data::DataModuleTav10& module() { return module_; }
  const std::string& form() const { return form_; }

 private:
  bool OpenSet();

  bool OpenContainer();

  data::DataModuleTav10 module_;
  bool discard_recovery_;
  std::string form_;
};

}  // namespace tavrel::cli
