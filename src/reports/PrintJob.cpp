// PrintJob: page events may print (titles, footers) but never change pages
// themselves; a handler that tried would recurse without end, so it is
// refused.
#include "reports/PrintJob.h"

#include <algorithm>

#include "data/Interaction.h"
#include "xbase/Cp949.h"

namespace tavrel::reports {

Status PrintJob::Run(JobEvents& events) {
  events_ = &events;
  page_ = 0;
  page_open_ = false;
  font_ = FontSpec{data::Cp949Text("굴림"), 10};
  Status status = events.BeforePrint();
  if (status.ok()) {
    StartPage();
    status = events.Print();
  }
  if (status.ok()) status = PageEvent(&JobEvents::PrintFooter);
  if (page_open_) EndPage();
  events_ = nullptr;
  return status;
}

void PrintJob::SetPageRange(int first, int last) {
  first_page_ = first;
  last_page_ = last;
}

void PrintJob::SetFont(std::string_view face, double size) {
  if (!(size > 0)) return;
  font_.face.assign(face);
  font_.size = size;
  font_.color = 0;
  font_.pitch = Pitch::kDefault;
  font_.styles = 0;
}

void PrintJob::ClearTabs() {
  tabs_.clear();
  tab_ = 0;
}

void PrintJob::SetTab(double left, Justify justify, double width, int margin) {
  tabs_.push_back(TabStop{left, width, justify, margin});
}

void PrintJob::PrintTab(std::string_view text) {
  if (tab_ >= tabs_.size()) return;
  const TabStop& tab = tabs_[tab_];
  if (tab_ + 1 < tabs_.size()) ++tab_;
  if (text.empty() || !Outputs()) return;
  double room = tab.width - 2 * tab.MarginPoints();
  if (measure_.Width(font_, text) > room) text = FittingPart(text, room);
  if (!text.empty()) sink_.Text(font_, tab, y_, text);
}

std::string_view PrintJob::FittingPart(std::string_view text, double room) {
  // Character ends, so that a cut never splits a two-byte character. Widths
  // grow with every character, so the longest part that fits is found by
  // halving rather than by dropping one character at a time.
  boundaries_.clear();
  for (size_t i = 0; i < text.size();) {
    i += (IsCp949LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    boundaries_.push_back(i);
  }
  size_t low = 0;                   // characters known to fit
  size_t high = boundaries_.size();  // characters known not to fit
  while (high - low > 1) {
    size_t middle = (low + high) / 2;
    if (measure_.Width(font_, text.substr(0, boundaries_[middle - 1])) > room) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return low == 0 ? std::string_view() : text.substr(0, boundaries_[low - 1]);
}

void PrintJob::MoveTo(double x, double y) {
  pen_x_ = x;
  pen_y_ = y;
}

void PrintJob::LineTo(double x, double y) {
  if (Outputs()) sink_.Line(pen_x_, pen_y_, x, y);
  pen_x_ = x;
  pen_y_ = y;
}

Status PrintJob::NewPage() {
  if (in_page_event_) return Status::InvalidArgument("a page title or footer asked for a new page");
  TAVREL_RETURN_IF_ERROR(PageEvent(&JobEvents::PrintFooter));
  EndPage();
  StartPage();
  if (!header_assigned_) return Status::Ok();
  return PageEvent(&JobEvents::PrintHeader);
}

void PrintJob::StartPage() {
  ++page_;
  page_open_ = true;
  y_ = 0;
  if (Outputs()) sink_.BeginPage(page_, orientation_);
  if (page_listener_) page_listener_(page_);
}

void PrintJob::EndPage() {
  if (Outputs()) sink_.EndPage();
  page_open_ = false;
}

Status PrintJob::PageEvent(Status (JobEvents::*handler)()) {
  if (!events_) return Status::Ok();
  in_page_event_ = true;
  Status status = (events_->*handler)();
  in_page_event_ = false;
  return status;
}

}  // namespace tavrel::reports
