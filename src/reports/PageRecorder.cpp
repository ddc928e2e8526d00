// PageRecorder: fonts are kept once and texts share one byte pool per page,
// so thousands of pages stay small and fast to record.
#include "reports/PageRecorder.h"

namespace tavrel::reports {

void PageRecorder::BeginPage(int number, PaperOrientation orientation) {
  // Pages of a document are alike: room for what the page before held.
  size_t texts = pages_.empty() ? 0 : pages_.back().texts.size();
  size_t lines = pages_.empty() ? 0 : pages_.back().lines.size();
  size_t pool = pages_.empty() ? 0 : pages_.back().pool.size();
  RecordedPage& page = pages_.emplace_back();
  page.texts.reserve(texts);
  page.lines.reserve(lines);
  page.pool.reserve(pool);
  page.number = number;
  page.orientation = orientation;
}

void PageRecorder::Text(const FontSpec& font, const TabStop& tab, double baseline, std::string_view text) {
  if (pages_.empty()) BeginPage(1, PaperOrientation::kPortrait);
  RecordedPage& page = pages_.back();
  RecordedText& recorded = page.texts.emplace_back();
  recorded.tab = tab;
  recorded.baseline = baseline;
  recorded.font = FontIndex(font);
  recorded.offset = static_cast<uint32_t>(page.pool.size());
  recorded.length = static_cast<uint32_t>(text.size());
  page.pool.append(text);
}

void PageRecorder::Line(double x1, double y1, double x2, double y2) {
  if (pages_.empty()) BeginPage(1, PaperOrientation::kPortrait);
  pages_.back().lines.push_back(RecordedLine{x1, y1, x2, y2});
}

void PageRecorder::Clear() {
  pages_.clear();
  fonts_.clear();
  last_font_ = 0;
}

uint32_t PageRecorder::FontIndex(const FontSpec& font) {
  // Items of a row mostly share their font: the last one is tried first.
  if (last_font_ < fonts_.size() && fonts_[last_font_] == font) return last_font_;
  for (uint32_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i] == font) return last_font_ = i;
  }
  fonts_.push_back(font);
  return last_font_ = static_cast<uint32_t>(fonts_.size() - 1);
}

}  // namespace tavrel::reports
