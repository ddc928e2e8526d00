// PrintJob: the output contract carried out — it keeps the font, tabs, pen
// and vertical position, numbers the pages, runs the page events around each
// page change and hands the pages within the page range to a sink.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "reports/PageSink.h"
#include "reports/ReportOutput.h"

namespace tavrel::reports {

// The handlers of a job, in the order they run: BeforePrint once; Print for
// the body, on the first page; PrintFooter whenever a page ends (before a
// new page and at the end); PrintHeader whenever a new page starts, but only
// while the job's header is assigned.
class JobEvents {
 public:
  virtual ~JobEvents() = default;
  virtual Status BeforePrint() = 0;
  virtual Status Print() = 0;
  virtual Status PrintHeader() = 0;
  virtual Status PrintFooter() = 0;
};

class PrintJob final : public ReportOutput {
 public:
  // `sink` and `measure` must outlive the job.
  PrintJob(PageSink& sink, TextMeasure& measure) : sink_(sink), measure_(measure) {}

  // The orientation of the pages started from now on.
  void SetOrientation(PaperOrientation orientation) { orientation_ = orientation; }
  PaperOrientation orientation() const { return orientation_; }
  // Whether PrintHeader runs when a page starts.
  void SetHeaderAssigned(bool assigned) { header_assigned_ = assigned; }
  bool header_assigned() const { return header_assigned_; }
  // Told the number of every page as it starts (the status window).
  void SetPageListener(std::function<void(int)> listener) { page_listener_ = std::move(listener); }

  // Runs the job with `events` (which must outlive the call): before-print,
  // the first page, the body, the last page's footer. Stops at the first
  // handler that fails and returns its Status; the sink then holds the pages
  // ended so far and the one being laid out.
  Status Run(JobEvents& events);

  // Pages started so far.
  int page_count() const { return page_; }

  // ReportOutput.
  void SetPageRange(int first, int last) override;
  int FirstPage() const override { return first_page_; }
  int LastPage() const override { return last_page_; }
  int CurrentPage() const override { return page_; }
  double YPos() const override { return y_; }
  void SetYPos(double y) override { y_ = y; }
  void SetFont(std::string_view face, double size) override;
  void SetFontColor(uint32_t color) override { font_.color = color; }
  void SetFontPitch(Pitch pitch) override { font_.pitch = pitch; }
  void SetFontStyle(FontStyle style) override { font_.styles |= style; }
  void ClearTabs() override;
  void SetTab(double left, Justify justify, double width, int margin) override;
  void PrintTab(std::string_view text) override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  Status NewPage() override;

 private:
  bool Outputs() const { return page_ >= first_page_ && page_ <= last_page_; }
  void StartPage();
  void EndPage();
  // The longest leading part of `text`, whole characters only, that fits
  // `room` points.
  std::string_view FittingPart(std::string_view text, double room);
  Status PageEvent(Status (JobEvents::*handler)());

  PageSink& sink_;
  TextMeasure& measure_;
  JobEvents* events_ = nullptr;
  PaperOrientation orientation_ = PaperOrientation::kPortrait;
  bool header_assigned_ = false;
  bool in_page_event_ = false;
  std::function<void(int)> page_listener_;
  int first_page_ = 1;
  int last_page_ = 9999;
  int page_ = 0;
  bool page_open_ = false;
  double y_ = 0;
  double pen_x_ = 0;
  double pen_y_ = 0;
  FontSpec font_;
  std::vector<TabStop> tabs_;
  size_t tab_ = 0;
  std::vector<size_t> boundaries_;  // reused by FittingPart
};

}  // namespace tavrel::reports
