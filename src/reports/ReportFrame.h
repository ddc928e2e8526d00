// ReportFrame: what every report window does the same way — it loads its
// print forms when it opens, runs a print job through the band engine with
// the page events wired to the page title and footer, takes the page range,
// and when it closes remembers the forms used and removes its spool file.
// The report supplies its data and its body.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/DataModule.h"
#include "reports/BandEngine.h"
#include "reports/FormLoader.h"
#include "reports/PageSink.h"
#include "reports/PrintJob.h"
#include "reports/ReportData.h"

namespace tavrel::reports {

class ReportFrame;

// One report: its data, and what it prints when a job runs.
class ReportBody : public ReportData {
 public:
  // Once per job, before the body: the form is prepared for printing.
  // Reports that build rows first do so here.
  virtual Status BeforePrint(ReportFrame& frame);
  // The body of the job, on its first page.
  virtual Status Print(ReportFrame& frame) = 0;
};

// The orientation a form's PAPERTYPE asks for; nothing for a value that
// leaves it as it was.
std::optional<PaperOrientation> OrientationOf(std::string_view paper_type);

class ReportFrame final : private JobEvents {
 public:
  // `module` and `body` must outlive the frame.
  ReportFrame(data::DataModuleTav10& module, ReportBody& body);
  ~ReportFrame() override;
  ReportFrame(const ReportFrame&) = delete;
  ReportFrame& operator=(const ReportFrame&) = delete;

  // Opening: false when the window is to close at once — no project is
  // open (silently), or a family's definition tables are missing (said).
  // `second_prefix` loads slot 2 as well.
  bool Open(std::string_view prefix, std::string_view second_prefix = "");
  // Remembers the forms used last (unless `remember_forms` was cleared) and
  // deletes the spool file.
  void Close();

  FormLoader& loader() { return loader_; }
  BandEngine& engine() { return engine_; }
  data::DataModuleTav10& module() { return module_; }
  // The job's spool file, in the project's temporary directory.
  const std::filesystem::path& spool_path() const { return spool_path_; }

  // Whether the form of `slot` can be printed; says "그려진 프린트폼이
  // 없습니다." when its item table is missing.
  bool CheckItemTable(int slot = 1);
  // The orientation of slot 1's form, or `fallback` when its PAPERTYPE
  // leaves it open.
  PaperOrientation Orientation(PaperOrientation fallback) const;

  // Runs the job into `sink`, texts cut with `measure`. False when it did
  // not print whole; what stopped it has been said.
  bool Run(PageSink& sink, TextMeasure& measure);

  // The page range taken at the start of every job (1 to 9999).
  int first_page = 1;
  int last_page = 9999;
  // Whether closing marks the forms in use as used last. The command line
  // leaves the master data as it found it.
  bool remember_forms = true;
  // Told the number of each page as it starts; moved by one per data row.
  std::function<void(int)> page_listener;
  data::ProgressTarget* gauge = nullptr;

  // For report bodies -------------------------------------------------------
  PrintJob& job() { return *job_; }
  data::ProgressTarget& Gauge() { return gauge ? *gauge : silent_; }
  // Prepares the current slot's form for printing (OnBeforePrint).
  Status PrepareForm();
  // Prints the page title on the page at hand and has every later page
  // start with it.
  Status PrintFirstTitle();
  bool header_pending = true;

 private:
  Status BeforePrint() override;
  Status Print() override;
  Status PrintHeader() override;
  Status PrintFooter() override;

  data::DataModuleTav10& module_;
  ReportBody& body_;
  FormLoader loader_;
  BandEngine engine_;
  std::filesystem::path spool_path_;
  PrintJob* job_ = nullptr;
  data::SilentProgress silent_;
  bool open_ = false;
};

}  // namespace tavrel::reports
