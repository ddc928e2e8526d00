// AnalysisList: what the applied analysis list window does with the
// project's unit price analyses (the headings of ECOD30) — a handle of its
// own, so that moving in the list moves no other window, the marks the user
// sets on it, and the list of marked codes its two print commands hand to
// the analysis reports.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "data/DataModule.h"
#include "views/RowMarks.h"
#include "xbase/Table.h"

namespace tavrel::views {

class AnalysisList {
 public:
  enum class Opened {
    kOk,
    kNoProject,  // the project's ECOD30 is not open: the window closes
    kFailed,     // the list's own handle did not open; "File Open Error" was shown
  };

  // `module` must outlive the list.
  explicit AnalysisList(data::DataModuleTav10& module);
  ~AnalysisList();
  AnalysisList(const AnalysisList&) = delete;
  AnalysisList& operator=(const AnalysisList&) = delete;

  // The window's activation: clears the anchor and, unless it is open
  // already (marks and position are then kept), opens the list's own handle
  // on the project's ECOD30, shared, in code order, computing the mark
  // column from the marks.
  Opened Activate();
  bool IsOpen() const { return handle_->IsActive(); }
  // Lets go of the handle; the marks go with the list.
  void Close();

  // The list's own handle, the one its grid moves.
  xbase::Table& handle() { return *handle_; }
  // A closed handle of ECOD30 that computes the same mark column, for a
  // grid to read rows through without moving the list.
  std::unique_ptr<xbase::Table> NewReader() const;

  // The codes of the analyses in the grid's order, read at the activation.
  const RowCodes& rows() const { return rows_; }
  RowMarks& marks() { return marks_; }
  const std::set<std::string>& marked() const { return marked_; }

  // Whether the print commands have anything to print: the handle is open
  // and the table holds an analysis. What they hand to the reports is
  // marked(): the codes without trailing blanks, none meaning all.
  bool CanPrint() const { return IsOpen() && !rows_.empty(); }

 private:
  data::DataModuleTav10& module_;
  std::unique_ptr<xbase::Table> handle_;
  RowCodes rows_;
  std::set<std::string> marked_;
  RowMarks marks_{marked_};
};

}  // namespace tavrel::views
