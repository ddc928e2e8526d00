// AnalysisReports: the two reports of the unit price analyses (일위대가) —
// the list (일위대가 목록), one row per analysis with its material, labour
// and expense prices, and the analyses in full (내역적용 일위대가), each a
// heading, one row per component with its quantity, unit prices and
// amounts, subtotals where the analysis asks for them and its total. Both
// print the analyses the applied analysis list marked, or all of them.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "data/DataModule.h"
#include "reports/ReportFrame.h"

namespace tavrel::reports {

// The analyses a report prints: the marked codes (code page 949, without
// trailing blanks), or every analysis when none is marked.
struct AnalysisChoice {
  std::set<std::string> marked;
  bool priced = true;  // 실 ...; the blank version (공 ...) prints every amount as 0

  bool Prints(const std::string& code) const { return marked.empty() || marked.count(code) > 0; }
};

// 일위대가 목록 출력.
class AnalysisListReport final : public ReportBody {
 public:
  AnalysisChoice choice;

  // The window's opening: the analysis cursor. False when it cannot be
  // opened (said) or no project is open.
  bool Open(data::DataModuleTav10& module);
  void Closing() override;

  const xbase::Table* TableNamed(std::string_view name) const override;
  Result<ComputedField> Computed(std::string_view name) override;
  Status Print(ReportFrame& frame) override;

 private:
  data::DataModuleTav10* module_ = nullptr;
  std::unique_ptr<xbase::Table> analyses_;
};

// The choices of 내역적용 일위대가 출력 beyond the analyses.
struct AnalysisDetailOptions {
  bool separate = false;          // 낱장출력: each analysis on pages of its own
  bool remark_blank = false;      // 비고란 출력 안함
  bool remark_code = true;        // 비고란 호표코드 출력
  bool remark_own_code = false;   // 비고란 코드 출력
  bool labor_quan_blank = false;  // 공일위대가 출력시 인건비수량 출력 안함
};

// 내역적용 일위대가 출력.
class AnalysisDetailReport final : public ReportBody {
 public:
  AnalysisChoice choice;
  AnalysisDetailOptions options;

  // The window's opening: the analysis and component cursors.
  bool Open(data::DataModuleTav10& module);
  void Closing() override;

  const xbase::Table* TableNamed(std::string_view name) const override;
  Result<ComputedField> Computed(std::string_view name) override;
  Status Print(ReportFrame& frame) override;

 private:
  Status PrintAnalysis(ReportFrame& frame);
  Status PrintComponents(ReportFrame& frame);
  // Whether the component cursor is on a component of the current analysis.
  bool OnComponent() const;
  Result<ComputedField> ComponentField(std::string_view name) const;
  std::string RemarkField() const;

  data::DataModuleTav10* module_ = nullptr;
  std::unique_ptr<xbase::Table> analyses_;
  std::unique_ptr<xbase::Table> components_;
  std::string analysis_code_;
};

}  // namespace tavrel::reports
