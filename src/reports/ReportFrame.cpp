// ReportFrame: a failure that was already shown where it happened (a form
// that could not be loaded) travels back as a Status without a message, so
// that it is not shown twice.
#include "reports/ReportFrame.h"

#include <system_error>

namespace tavrel::reports {

namespace fs = std::filesystem;

namespace {

// Stops the job; the reason was shown where it was found.
Status AlreadyReported() { return Status::InvalidArgument(""); }

}  // namespace

// The default before-print step only loads the form into the engine. Because the loader has
// already shown the reason for a failure, the job stops with an empty message.
Status ReportBody::BeforePrint(ReportFrame& frame) { return frame.PrepareForm(); }

// Paper types "1" and "3" are landscape, "2" and "4" portrait, and "5" and "6" left to the
// printer. Any other value gives nullopt, which Orientation turns into its fallback.
std::optional<PaperOrientation> OrientationOf(std::string_view paper_type) {
  if (paper_type == "1" || paper_type == "3") return PaperOrientation::kLandscape;
  if (paper_type == "2" || paper_type == "4") return PaperOrientation::kPortrait;
  if (paper_type == "5" || paper_type == "6") return PaperOrientation::kPrinterDefault;
  return std::nullopt;
}

ReportFrame::ReportFrame(data::DataModuleTav10& module, ReportBody& body)
    : module_(module),
      body_(body),
      loader_(module.project().program_dir, module.interaction()),
      engine_(loader_, body) {}

ReportFrame::~ReportFrame() { Close(); }

// Needs an open project with an active EMST10. It loads slot 1's setup with `prefix` and, when
// given, slot 2's with `second_prefix`, leaving the loader on slot 1 either way. `open_` is set
// only when everything succeeds, so Close does nothing after a failed Open.
bool ReportFrame::Open(std::string_view prefix, std::string_view second_prefix) {
  const data::ProjectState& project = module_.project();
  if (!project.IsOpen() || !module_.Main("EMST10").IsActive()) return false;
  loader_.SetProjectName(project.project_name);
  spool_path_ = project.temp_dir / "RptTemp";
  loader_.UseSlot(1);
  if (!loader_.OpenMainSetup(prefix)) return false;
  if (!second_prefix.empty()) {
    loader_.UseSlot(2);
    bool opened = loader_.OpenMainSetup(second_prefix);
    loader_.UseSlot(1);
    if (!opened) return false;
  }
  open_ = true;
  return true;
}

void ReportFrame::Close() {
  if (!open_) return;
  open_ = false;
  if (remember_forms) loader_.RememberLastUsed();
  // The error_code overload reports a missing or locked spool file without throwing.
  std::error_code error;
  if (!spool_path_.empty()) fs::remove(spool_path_, error);
}

bool ReportFrame::CheckItemTable(int slot) {
  // The slot is switched only to ask for the item table, then restored, so the caller's current
  // slot is unchanged.
  int current = loader_.slot();
  loader_.UseSlot(slot);
  bool present = loader_.HasItemTable();
  loader_.UseSlot(current);
  if (!present) {
    module_.interaction().ShowMessage(
        data::Cp949Text(slot == 2 ? "그려진 프린트폼이 없습니다(2)." : "그려진 프린트폼이 없습니다."),
        data::Cp949Text("확인"), data::Icon::kInformation);
  }
  return present;
}

PaperOrientation ReportFrame::Orientation(PaperOrientation fallback) const {
  return OrientationOf(loader_.Setup().paper_type).value_or(fallback);
}

bool ReportFrame::Run(PageSink& sink, TextMeasure& measure) {
  PrintJob job(sink, measure);
  job.SetOrientation(Orientation(PaperOrientation::kPortrait));
  job.SetPageListener(page_listener);
  // `job_` and the engine's output point at this stack-held job only while Run lasts.
  // PrintFirstTitle and the job handlers are therefore valid only inside Run.
  job_ = &job;
  engine_.SetOutput(&job);
  header_pending = true;
  Status status = job.Run(*this);
  engine_.SetOutput(nullptr);
  job_ = nullptr;
  // An empty message marks a failure already shown where it happened. Only failures with a message
  // are shown here, as a warning.
  if (!status.ok() && !status.message().empty()) {
    module_.interaction().ShowMessage(status.message(), data::Cp949Text("확인"), data::Icon::kWarning);
  }
  return status.ok();
}

Status ReportFrame::PrepareForm() {
  return engine_.Prepare() ? Status::Ok() : AlreadyReported();
}

Status ReportFrame::PrintFirstTitle() {
  TAVREL_RETURN_IF_ERROR(engine_.PrintPageTitle());
  // From here on, each new page prints the title through PrintHeader. Before the body's first
  // title, page changes print none.
  job_->SetHeaderAssigned(true);
  header_pending = false;
  return Status::Ok();
}

Status ReportFrame::BeforePrint() {
  // The range is set before the first page starts, so it already governs whether page 1 reaches
  // the sink.
  job_->SetPageRange(first_page, last_page);
  return body_.BeforePrint(*this);
}

Status ReportFrame::Print() {
  // The header is unassigned and marked pending so that the body prints the first title itself,
  // through PrintFirstTitle, before its first row.
  job_->SetHeaderAssigned(false);
  header_pending = true;
  return body_.Print(*this);
}

Status ReportFrame::PrintHeader() { return engine_.PrintPageTitle(); }

Status ReportFrame::PrintFooter() { return engine_.PrintPageFooter(); }

}  // namespace tavrel::reports
