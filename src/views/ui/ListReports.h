// ListReports: the report windows the list windows print with — the two
// analysis reports of the applied analysis list and the overall summary
// report of the summary editor. They live in the reports library, which the
// main window links; it hands them to the list windows here. A report that
// is not there yet is an empty function, and its print command says so.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "data/Interaction.h"

class QWidget;

namespace tavrel::views::ui {

struct ListReports {
  // Opens an analysis report modally over `parent` for the analyses whose
  // codes (code page 949, without trailing blanks) are `marked`; an empty
  // list means every analysis. The report reads the list, never changes it.
  using AnalysisReport = std::function<void(QWidget& parent, const std::set<std::string>& marked)>;

  AnalysisReport analysis_list;    // "목록출력"
  AnalysisReport analysis_detail;  // "내역출력"
  // Opens the overall summary report modally over `parent`; it reads the
  // summary through the module's ECODW0 handle, which stays where it is.
  std::function<void(QWidget& parent)> summary;
};

// What a print command says while its report is not there yet.
void ShowReportNotAvailable(data::Interaction& interaction);

}  // namespace tavrel::views::ui
