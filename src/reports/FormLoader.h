// FormLoader: the print forms of a report window — two slots, each the
// family of forms of one report, with the form in use, its items and
// variables loaded into memory, the setup values the user changes, and the
// mark that remembers which form was used last.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Interaction.h"
#include "reports/PrintForm.h"
#include "xbase/Table.h"

namespace tavrel::reports {

// A form of a family as the form selector lists it.
struct FormChoice {
  std::string form_no;
  std::string form_name;
};

class FormLoader {
 public:
  // The definition tables are looked for in `program_dir`/_MASTER/_RPTFORM.
  // `interaction` must outlive the loader.
  FormLoader(std::filesystem::path program_dir, data::Interaction& interaction);
  ~FormLoader();
  FormLoader(const FormLoader&) = delete;
  FormLoader& operator=(const FormLoader&) = delete;

  const std::filesystem::path& program_dir() const { return program_dir_; }
  void SetProjectName(std::string name) { project_name_ = std::move(name); }
  const std::string& project_name() const { return project_name_; }

  // Makes slot 1 or 2 current; every operation below works on it.
  void UseSlot(int slot);
  int slot() const { return current_ + 1; }

  // Opens the main setup of the family `prefix` (five characters) into the
  // current slot, on the form marked as used last (or the first form). A
  // missing field, variable-field or main setup table is reported, in that
  // order, as is a table that cannot be opened; false then, and the window
  // closes.
  bool OpenMainSetup(std::string_view prefix);
  bool IsMainSetupOpen() const;
  const std::string& prefix() const { return Current().prefix; }

  // The forms of the family in FORMNO order.
  std::vector<FormChoice> Forms();
  // Makes the form numbered `form_no` the one in use; false when there is
  // none.
  bool SelectForm(std::string_view form_no);
  // The main setup record of the form in use.
  FormSetup Setup() const;
  // The item table of the form in use, and whether it exists.
  std::filesystem::path ItemTablePath() const;
  bool HasItemTable() const;

  // Loads the items and variables of the form in use from its tables. False
  // when a table cannot be opened, or when the form holds more than 249
  // items or 199 variables — reported, naming the form; the form is then
  // empty and nothing is printed.
  bool LoadItems();
  // Loads the items and works out the facts the band engine needs.
  bool PrepareForPrinting();
  PrintForm& form() { return Current().form; }
  const PrintForm& form() const { return Current().form; }

  // Marks the form in use as used last and clears the mark of every form
  // before it in FORMNO order, then closes the main setup. Done for every
  // slot whose main setup is open; a table that cannot be written keeps its
  // marks.
  void RememberLastUsed();
  // Writes the four page-setup values of the setup dialog into the form in
  // use. False, reported, when the record cannot be written.
  bool StoreSetup(int top_margin, int left_margin, int height, int line_count);

  // Set in the setup dialog, kept until the window closes.
  int page_offset = 0;
  int line_weight = 0;

 private:
  struct Slot {
    std::string prefix;
    std::unique_ptr<xbase::Table> main_setup;
    PrintForm form;
  };

  Slot& Current() { return slots_[static_cast<size_t>(current_)]; }
  const Slot& Current() const { return slots_[static_cast<size_t>(current_)]; }
  std::filesystem::path DefinitionPath(std::string_view suffix) const;
  bool ReadForm(PrintForm& form);
  void ReportTooLarge(std::string_view what, std::string_view subject, size_t count, int limit);

  std::filesystem::path program_dir_;
  data::Interaction& interaction_;
  std::string project_name_;
  std::array<Slot, 2> slots_;
  int current_ = 0;
};

// Where the definition tables of every family lie.
std::filesystem::path FormDirectory(const std::filesystem::path& program_dir);

}  // namespace tavrel::reports
