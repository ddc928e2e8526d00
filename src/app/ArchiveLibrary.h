// ArchiveLibrary: the archive library loaded by name from the program
// directory for one archive operation and released after it, its messages and
// progress routed to the interaction port.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Interaction.h"

namespace tavrel::app {

class ArchiveLibrary {
 public:
  static constexpr const char* kFileName = "libparcel32.so";

  // Loads the library from `program_dir`, or when it is not there from
  // where the programs are installed (InstalledFiles). When it cannot be loaded (or lacks
  // an export) shows "DLL Not Found" and returns null. `progress` may be null.
  static std::unique_ptr<ArchiveLibrary> Load(const std::filesystem::path& program_dir,
                                              data::Interaction& interaction,
                                              data::ProgressTarget* progress = nullptr);
  // Releases the library; "DLL Error" when that fails.
  ~ArchiveLibrary();
  ArchiveLibrary(const ArchiveLibrary&) = delete;
  ArchiveLibrary& operator=(const ArchiveLibrary&) = delete;

  // The four operations; paths and names are code page 949 bytes. Results
  // as the library gives them: 0 done, 2 failed (its message already shown).
  // Extract takes one member name, or several names and wildcard patterns
  // one per line ("*.DB?\n*.CDX"), or "" for every member; it writes
  // nothing of an archive that declares more than a project holds or than
  // the target's disk can take.
  int Create(bool show_window, const std::string& caption, const std::string& archive,
             const std::vector<std::string>& files);
  int Extract(bool show_window, const std::string& caption, const std::string& archive,
              const std::string& member, const std::string& target_dir);
  int Delete(const std::string& archive, const std::vector<std::string>& members);
  // The member names in archive order; empty when the archive cannot be read.
  std::vector<std::string> List(const std::string& archive);

 private:
  struct Exports;
  ArchiveLibrary(void* handle, std::unique_ptr<Exports> exports, data::Interaction& interaction,
                 data::ProgressTarget* progress);
  void InstallHost();

  void* handle_;
  std::unique_ptr<Exports> exports_;
  data::Interaction& interaction_;
  data::ProgressTarget* progress_;
};

}  // namespace tavrel::app
