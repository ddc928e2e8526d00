// DataModule: what the program holds for as long as it runs — the project
// state, the options, the handles of the working set and where messages and
// progress go.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/FieldOverflows.h"
#include "data/IndexRebuildNotice.h"
#include "data/Interaction.h"
#include "data/NumberRules.h"
#include "platform/FileLock.h"
#include "xbase/Table.h"

namespace tavrel::data {

// The open project (an empty code means none is open).
struct ProjectState {
  std::filesystem::path program_dir;
  std::filesystem::path project_path;
  std::filesystem::path project_dir;
  std::string project_code;  // code page 949
  std::string project_name;
  std::string work_kind;
  std::filesystem::path work_dir;
  std::filesystem::path temp_dir;
  bool modified = false;
  bool saving = false;
  bool closing = false;
  bool from_browser_cache = false;
  Rounding rounding;               // RoundDigits, RoundMode
  std::string quan_edit_mode = ".";
  // The identity of the project's files as this program last read or wrote
  // them: a save replaces them only while they are still so.
  std::string opened_fingerprint;
  // What the open project holds until it closes: the locks that keep it, and
  // its working and temporary directories, to this program.
  std::vector<std::shared_ptr<platform::FileLock>> holds;

  bool IsOpen() const { return !project_code.empty(); }
};

// The user's options, kept in TavFormSet.ini.
struct Options {
  bool view_gongjong = true;
  bool view_ilwi_deaga = true;
  bool danga_update = true;
  bool auto_calc = false;
  int enter_key = 0;  // 0 Tab, 1 Down, 2 none
  bool sort_ascending = true;
};

class DataModuleTav10 {
 public:
  // `interaction` must outlive the module.
  DataModuleTav10(std::filesystem::path program_dir, Interaction& interaction);

  ProjectState& project() { return project_; }
  const ProjectState& project() const { return project_; }
  Options& options() { return options_; }
  Interaction& interaction() { return interaction_; }
  // Where preparation reports the tables whose damaged index it rebuilt.
  IndexRebuildNotice& index_rebuild_notice() { return index_rebuild_notice_; }

  // The master directory of table templates.
  std::filesystem::path MasterDir() const;

  // The main handle of a table by its file base name ("EMST10"), and the
  // second handle that scans use without moving the grids. Both are made by
  // NewHandle, so both compute their calculated fields, each from its own
  // record.
  xbase::Table& Main(std::string_view table);
  xbase::Table& Second(std::string_view table);

  // A closed handle for `table` (file base name or file name, any case) with
  // the catalogue's calculated fields declared and their fetch rules
  // installed, for work that must not move the module's handles. It reads the
  // project's rounding and the summary block handle of this module, so it
  // must not outlive the module.
  std::unique_ptr<xbase::Table> NewHandle(std::string_view table);

  // The handle that preparing `file_name` opens (ECOD20 and ECOD90 are
  // prepared on their second handles), or nullptr for a name outside the
  // working set.
  xbase::Table* PreparedHandle(std::string_view file_name);

  // Closes every handle of the working set.
  void CloseAll();

  // The values the running command could not store; the command reports
  // them when it ends.
  FieldOverflows& overflows() { return overflows_; }

  // Where long work reports progress; never null (a silent target by default).
  ProgressTarget& progress() { return *progress_; }
  void SetProgress(ProgressTarget* target) { progress_ = target ? target : &silent_progress_; }

 private:
  struct Handles {
    std::unique_ptr<xbase::Table> main;
    std::unique_ptr<xbase::Table> second;
  };
  Handles& HandlesOf(std::string_view table);

  ProjectState project_;
  Options options_;
  Interaction& interaction_;
  IndexRebuildNotice index_rebuild_notice_{interaction_};
  std::map<std::string, Handles> handles_;
  FieldOverflows overflows_;
  SilentProgress silent_progress_;
  ProgressTarget* progress_ = &silent_progress_;
};

}  // namespace tavrel::data
