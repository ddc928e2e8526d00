// OpenedProject: a project opened for one tavrel-cli command, as the desktop
// program opens it, and closed — its working files deleted — when the
// command ends.
#pragma once

#include <cstdio>
#include <filesystem>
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

// Writes the open project as a text project into `directory`, replacing
// its text files all at once or not at all.
bool WriteTextProject(data::DataModuleTav10& module, const std::filesystem::path& directory);

class OpenedProject {
 public:
  OpenedProject(const std::filesystem::path& program_dir, CliInteraction& interaction)
      : module_(program_dir, interaction) {}
  ~OpenedProject();
  OpenedProject(const OpenedProject&) = delete;
  OpenedProject& operator=(const OpenedProject&) = delete;

  // Opens `path`; false (the reason already shown) when it cannot be.
  bool Open(const std::filesystem::path& path, std::FILE* err);

  // Stores the project back where it came from, in its own form: an archive
  // as an archive, a legacy project into its GDATA.ZIP, a text project as
  // its text files. False, with the reason on `err`, when it could not be.
  bool SaveBack(std::FILE* err);

  data::DataModuleTav10& module() { return module_; }
  const std::string& form() const { return form_; }

 private:
  bool OpenSet();

  data::DataModuleTav10 module_;
  std::string form_;
};

}  // namespace tavrel::cli
