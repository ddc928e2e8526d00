// PrintCommand: the job is laid out whole into a recording before the PDF
// is written, so a report that stops half-way (an amount that cannot be
// spelled, a form that cannot be loaded) leaves no file behind.
#include "cli/PrintCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "cli/JsonWriter.h"
#include "cli/OpenedProject.h"
#include "data/WorkingSetPreparation.h"
#include "reports/AnalysisReports.h"
#include "reports/BillReport.h"
#include "reports/CategorySummaryReport.h"
#include "reports/CoverReport.h"
#include "reports/OverallSummaryReport.h"
#include "reports/PageRecorder.h"
#include "reports/ReportFrame.h"
#include "reports/ReportSheet.h"
#include "reports/render/PdfRendering.h"
#include "reports/xlsx/XlsxWriter.h"
#include "xbase/Cp949.h"

namespace tavrel::cli {

namespace {

struct PrintOptions {
  std::string project;
  std::string report;
  std::string pdf;
  std::string xlsx;
  std::string form;
  int first_page = 1;
  int last_page = 9999;
  std::map<std::string, std::string> values;  // "--title" → UTF-8 text
  std::set<std::string> flags;                // "--blank", ...
};

// What each report takes besides --pdf, --form and --pages.
struct ReportOptions {
  const char* report;
  const char* title;  // the report's name, the spreadsheet's sheet
  std::vector<const char*> values;
  std::vector<const char*> flags;
};

const std::vector<ReportOptions>& Reports() {
  static const std::vector<ReportOptions> kReports = {
      {"cover", "표지", {"--title", "--mngno", "--name", "--sum", "--company", "--owner"}, {}},
      {"bill",
       "공종별 내역서",
       {"--categories"},
       {"--no-summary-sheets", "--page-per-category", "--blank", "--remark-blank", "--remark-code", "--input-class",
        "--labor-quan-blank", "--no-division-rows", "--division-page-skip", "--division-total-sum"}},
      {"category-summary",
       "공종별 집계표",
       {"--categories"},
       {"--blank", "--no-division-rows", "--division-page-skip", "--division-total-sum"}},
      {"analysis-list", "일위대가 목록", {"--analyses"}, {"--blank"}},
      {"analysis-detail",
       "일위대가표",
       {"--analyses"},
       {"--blank", "--separate", "--remark-blank", "--no-remark-code", "--remark-own-code", "--labor-quan-blank"}},
      {"overall-summary", "총괄집계표", {}, {}},
  };
  return kReports;
}

const ReportOptions* FindReport(const std::string& name) {
  for (const ReportOptions& report : Reports()) {
    if (name == report.report) return &report;
  }
  return nullptr;
}

bool Contains(const std::vector<const char*>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const char* known) { return name == known; });
}

int Usage(std::FILE* err, const std::string& why) {
  if (!why.empty()) std::fprintf(err, "tavrel-cli: print: %s\n", why.c_str());
  std::fprintf(err,
               "usage: tavrel-cli print PROJECT REPORT [--pdf OUT.pdf] [--xlsx OUT.xlsx] [--form N] [--pages A-B]\n"
               "                         [options]\n"
               "  (--xlsx: the report's rows as a spreadsheet, for every report but the cover)\n"
               "  cover            [--title T] [--mngno T] [--name T] [--sum T] [--company T] [--owner T]\n"
               "  bill             [--categories CODE,CODE] [--no-summary-sheets] [--page-per-category]\n"
               "                   [--blank] [--remark-blank] [--remark-code] [--input-class]\n"
               "                   [--labor-quan-blank] [--no-division-rows] [--division-page-skip]\n"
               "                   [--division-total-sum]\n"
               "  category-summary [--categories CODE,CODE] [--blank] [--no-division-rows]\n"
               "                   [--division-page-skip] [--division-total-sum]\n"
               "  analysis-list    [--analyses CODE,CODE] [--blank]\n"
               "  analysis-detail  [--analyses CODE,CODE] [--blank] [--separate] [--remark-blank]\n"
               "                   [--no-remark-code] [--remark-own-code] [--labor-quan-blank]\n"
               "  overall-summary\n");
  return 2;
}

// "A-B" with 1 <= A <= B <= 9999.
bool ReadPages(const std::string& text, PrintOptions& options) {
  size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  char* end = nullptr;
  long first = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + dash) return false;
  long last = std::strtol(text.c_str() + dash + 1, &end, 10);
  if (*end != '\0' || dash + 1 == text.size()) return false;
  if (first < 1 || last > 9999 || first > last) return false;
  options.first_page = static_cast<int>(first);
  options.last_page = static_cast<int>(last);
  return true;
}

std::optional<std::string> ReadOptions(const std::vector<std::string>& args, PrintOptions& options) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> named;
  std::vector<std::string> flags;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      positional.push_back(arg);
      continue;
    }
    bool is_flag = std::any_of(Reports().begin(), Reports().end(),
                               [&](const ReportOptions& report) { return Contains(report.flags, arg); });
    if (is_flag) {
      flags.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) return arg + " needs a value";
    named.emplace_back(arg, args[++i]);
  }
  if (positional.size() != 2) return "PROJECT and REPORT are wanted";
  options.project = positional[0];
  options.report = positional[1];
  const ReportOptions* report = FindReport(options.report);
  if (!report) {
    std::string names;
    for (const ReportOptions& known : Reports()) names += std::string(names.empty() ? "" : ", ") + known.report;
    return "no report '" + options.report + "' (reports: " + names + ")";
  }
  for (const auto& [name, value] : named) {
    if (name == "--pdf") {
      options.pdf = value;
    } else if (name == "--xlsx") {
      if (options.report == "cover") return "the cover has no --xlsx";
      options.xlsx = value;
    } else if (name == "--form") {
      options.form = value;
    } else if (name == "--pages") {
      if (!ReadPages(value, options)) return "--pages wants A-B with 1 <= A <= B <= 9999";
    } else if (Contains(report->values, name)) {
      options.values[name] = value;
    } else {
      return "unknown option " + name + " for " + options.report;
    }
  }
  for (const std::string& flag : flags) {
    if (!Contains(report->flags, flag)) return "unknown option " + flag + " for " + options.report;
    options.flags.insert(flag);
  }
  if (options.pdf.empty() && options.xlsx.empty()) return "--pdf OUT.pdf or --xlsx OUT.xlsx is wanted";
  if (!options.pdf.empty()) options.pdf = std::filesystem::absolute(options.pdf).string();
  if (!options.xlsx.empty()) options.xlsx = std::filesystem::absolute(options.xlsx).string();
  return std::nullopt;
}

// The codes of a comma-separated list, code page 949; nothing when the
// option was not given.
std::optional<std::set<std::string>> CodeList(const PrintOptions& options, const char* name) {
  auto found = options.values.find(name);
  if (found == options.values.end()) return std::nullopt;
  std::set<std::string> codes;
  std::string rest = found->second + ",";
  for (size_t start = 0, comma; (comma = rest.find(',', start)) != std::string::npos; start = comma + 1) {
    std::string code = rest.substr(start, comma - start);
    while (!code.empty() && code.back() == ' ') code.pop_back();
    while (!code.empty() && code.front() == ' ') code.erase(code.begin());
    if (!code.empty()) codes.insert(Utf8ToCp949(code));
  }
  return codes;
}

bool Has(const PrintOptions& options, const char* flag) { return options.flags.count(flag) > 0; }

reports::CoverEntries CoverEntriesOf(const PrintOptions& options) {
  auto entry = [&](const char* name, std::string fallback) {
    auto found = options.values.find(name);
    return found == options.values.end() ? fallback : Utf8ToCp949(found->second);
  };
  reports::CoverEntries entries;
  entries.title = entry("--title", reports::DefaultCoverTitle());
  entries.mng_no = entry("--mngno", "");
  entries.gongsa_name = entry("--name", "");
  entries.sum = entry("--sum", "");
  entries.company = entry("--company", "");
  entries.owner = entry("--owner", "");
  return entries;
}

reports::SheetOptions SheetOptionsOf(const PrintOptions& options) {
  reports::SheetOptions sheet;
  sheet.priced = !Has(options, "--blank");
  sheet.division_rows = !Has(options, "--no-division-rows");
  sheet.page_skip = Has(options, "--division-page-skip");
  sheet.total_sum = Has(options, "--division-total-sum");
  return sheet;
}

// A report as the command prints it: its body, its families and what it
// opens and checks once the forms are open.
struct CommandReport {
  CommandReport(std::unique_ptr<reports::ReportBody> report, std::string family, std::string second_family = "")
      : body(std::move(report)), prefix(std::move(family)), second_prefix(std::move(second_family)) {}

  std::unique_ptr<reports::ReportBody> body;
  std::string prefix;
  std::string second_prefix;
  std::function<bool()> open = [] { return true; };
  std::function<bool()> check = [] { return true; };
};

void Say(data::DataModuleTav10& module, const char* text) {
  module.interaction().ShowMessage(data::Cp949Text(text), data::Cp949Text("확인"), data::Icon::kInformation);
}

std::optional<CommandReport> MakeCover(data::DataModuleTav10& module, const PrintOptions& options, std::FILE* err) {
  auto cover = std::make_unique<reports::CoverReport>();
  cover->entries = CoverEntriesOf(options);
  Status total = cover->TakeBidTotal(module);
  if (!total.ok()) {
    std::fprintf(err, "tavrel-cli: print: the bid total cannot be read: %s\n", Cp949ToUtf8(total.message()).c_str());
    return std::nullopt;
  }
  reports::CoverReport* body = cover.get();
  CommandReport report(std::move(cover), "ETRGA");
  report.check = [body, &module] {
    Status entries = body->CheckEntries();
    if (!entries.ok()) module.interaction().ShowMessage(entries.message(), data::Cp949Text("확인"), data::Icon::kWarning);
    return entries.ok();
  };
  return report;
}

CommandReport MakeBill(data::DataModuleTav10& module, const PrintOptions& options) {
  auto bill = std::make_unique<reports::BillReport>();
  reports::BillOptions& o = bill->options;
  std::optional<std::set<std::string>> codes = CodeList(options, "--categories");
  o.all = !codes;
  if (codes) o.chosen = *codes;
  o.priced = !Has(options, "--blank");
  o.separate = Has(options, "--page-per-category");
  o.remark_blank = Has(options, "--remark-blank");
  o.remark_code = Has(options, "--remark-code");
  o.input_class = Has(options, "--input-class");
  o.labor_quan_blank = Has(options, "--labor-quan-blank");
  o.summary_sheets = !Has(options, "--no-summary-sheets");
  o.sheet = SheetOptionsOf(options);
  reports::BillReport* body = bill.get();
  CommandReport report(std::move(bill), "EMR10", "EMR11");
  report.open = [body, &module] { return body->Open(module); };
  report.check = [body, &module] {
    if (!body->options.all && body->options.chosen.empty()) Say(module, "선택된 공종이 없습니다.");
    return body->options.all || !body->options.chosen.empty();
  };
  return report;
}

CommandReport MakeCategorySummary(data::DataModuleTav10& module, const PrintOptions& options) {
  auto summary = std::make_unique<reports::CategorySummaryReport>();
  std::optional<std::set<std::string>> codes = CodeList(options, "--categories");
  summary->options.all = !codes;
  if (codes) summary->options.chosen = *codes;
  summary->options.sheet = SheetOptionsOf(options);
  reports::CategorySummaryReport* body = summary.get();
  CommandReport report(std::move(summary), "EMR11");
  report.open = [body, &module] { return body->Open(module); };
  report.check = [body, &module] {
    if (!body->options.all && body->options.chosen.empty()) Say(module, "선택된 공종 리스트가 없습니다.");
    return body->options.all || !body->options.chosen.empty();
  };
  return report;
}

reports::AnalysisChoice ChoiceOf(const PrintOptions& options) {
  reports::AnalysisChoice choice;
  if (auto codes = CodeList(options, "--analyses")) choice.marked = *codes;
  choice.priced = !Has(options, "--blank");
  return choice;
}

CommandReport MakeAnalysisList(data::DataModuleTav10& module, const PrintOptions& options) {
  auto list = std::make_unique<reports::AnalysisListReport>();
  list->choice = ChoiceOf(options);
  reports::AnalysisListReport* body = list.get();
  CommandReport report(std::move(list), "ECR32");
  report.open = [body, &module] { return body->Open(module); };
  return report;
}

CommandReport MakeAnalysisDetail(data::DataModuleTav10& module, const PrintOptions& options) {
  auto detail = std::make_unique<reports::AnalysisDetailReport>();
  detail->choice = ChoiceOf(options);
  reports::AnalysisDetailOptions& o = detail->options;
  o.separate = Has(options, "--separate");
  o.remark_blank = Has(options, "--remark-blank");
  o.remark_code = !Has(options, "--no-remark-code") && !o.remark_blank;
  o.remark_own_code = Has(options, "--remark-own-code") && !o.remark_blank && !o.remark_code;
  o.labor_quan_blank = Has(options, "--labor-quan-blank");
  reports::AnalysisDetailReport* body = detail.get();
  CommandReport report(std::move(detail), "ECR34");
  report.open = [body, &module] { return body->Open(module); };
  return report;
}

CommandReport MakeOverallSummary(data::DataModuleTav10& module) {
  auto summary = std::make_unique<reports::OverallSummaryReport>();
  reports::OverallSummaryReport* body = summary.get();
  CommandReport report(std::move(summary), "ETRW0");
  // The summary editor prepares the summary before its print command; the
  // command does the same on its working copy of the project.
  report.open = [body, &module] {
    return data::PrepareTable(module, "ECODW0.DBF", "T", "Y") && body->Open(module);
  };
  return report;
}

std::optional<CommandReport> MakeReport(data::DataModuleTav10& module, const PrintOptions& options, std::FILE* err) {
  if (options.report == "cover") return MakeCover(module, options, err);
  if (options.report == "bill") return MakeBill(module, options);
  if (options.report == "category-summary") return MakeCategorySummary(module, options);
  if (options.report == "analysis-list") return MakeAnalysisList(module, options);
  if (options.report == "analysis-detail") return MakeAnalysisDetail(module, options);
  return MakeOverallSummary(module);
}

// Lays the report out into `pages`; false when it did not print (said).
bool LayOut(data::DataModuleTav10& module, const PrintOptions& options, reports::PageRecorder& pages,
            reports::TextMeasure& measure, reports::BandObserver* observer, std::FILE* err) {
  std::optional<CommandReport> report = MakeReport(module, options, err);
  if (!report) return false;
  reports::ReportFrame frame(module, *report->body);
  frame.remember_forms = false;
  if (!frame.Open(report->prefix, report->second_prefix)) return false;
  if (!options.form.empty() && !frame.loader().SelectForm(options.form)) {
    std::fprintf(err, "tavrel-cli: print: the %s has no form %s\n", options.report.c_str(), options.form.c_str());
    return false;
  }
  if (!frame.CheckItemTable(1)) return false;
  if (!report->second_prefix.empty() && !frame.CheckItemTable(2)) return false;
  bool printed = report->open() && report->check();
  if (printed) {
    frame.first_page = options.first_page;
    frame.last_page = options.last_page;
    frame.engine().SetObserver(observer);
    printed = frame.Run(pages, measure);
    frame.engine().SetObserver(nullptr);
  }
  frame.Close();
  return printed;
}

}  // namespace

int RunPrintCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE* out,
                    std::FILE* err) {
  PrintOptions options;
  if (std::optional<std::string> why = ReadOptions(args, options)) return Usage(err, *why);
  auto program_dir = ProgramDirectory(err);
  if (!program_dir.ok()) return 1;
  OpenedProject project(*program_dir, interaction);
  if (!project.Open(options.project, err)) return 1;

  // Texts are measured with the fonts the PDF draws them in.
  reports::render::PdfRendering rendering;
  reports::PageRecorder pages;
  reports::ReportSheetBuilder sheet;
  bool spreadsheet = !options.xlsx.empty();
  if (!LayOut(project.module(), options, pages, rendering.measure(), spreadsheet ? &sheet : nullptr, err)) return 1;
  if (pages.pages().empty()) {
    std::fprintf(err, "tavrel-cli: print: no page lies within %d-%d\n", options.first_page, options.last_page);
    return 1;
  }
  if (!options.pdf.empty()) {
    Status written = rendering.Write(pages, options.pdf);
    if (!written.ok()) {
      std::fprintf(err, "tavrel-cli: print: %s\n", written.message().c_str());
      return 1;
    }
  }
  if (spreadsheet) {
    std::string name = Utf8ToCp949(FindReport(options.report)->title);
    Status written = reports::xlsx::WriteXlsx(sheet.Build(), name, options.xlsx);
    if (!written.ok()) {
      // Both files or neither: a PDF without its spreadsheet goes too.
      std::error_code ignored;
      if (!options.pdf.empty()) std::filesystem::remove(options.pdf, ignored);
      std::fprintf(err, "tavrel-cli: print: %s\n", written.message().c_str());
      return 1;
    }
  }
  JsonWriter json;
  json.BeginObject();
  json.Key("report");
  json.String(options.report);
  if (!options.pdf.empty()) {
    json.Key("pdf");
    json.String(options.pdf);
  }
  if (spreadsheet) {
    json.Key("xlsx");
    json.String(options.xlsx);
  }
  json.Key("pages");
  json.Integer(static_cast<long long>(pages.pages().size()));
  json.EndObject();
  std::fprintf(out, "%s\n", json.text().c_str());
  return 0;
}

}  // namespace tavrel::cli
