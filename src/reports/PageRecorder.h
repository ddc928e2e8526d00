// PageRecorder: a page sink that keeps every page — each text with its tab,
// font and baseline, each line — for the preview, the spool file, the
// renderers and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/PageSink.h"

namespace tavrel::reports {

struct RecordedText {
  TabStop tab;
  double baseline = 0;
  uint32_t font = 0;    // index into PageRecorder::fonts()
  uint32_t offset = 0;  // of the text in its page's text pool
  uint32_t length = 0;
};

struct RecordedLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct RecordedPage {
  int number = 0;
  PaperOrientation orientation = PaperOrientation::kPortrait;
  std::vector<RecordedText> texts;
  std::vector<RecordedLine> lines;
  std::string pool;  // the texts' bytes, one after the other

  std::string_view Text(const RecordedText& text) const {
    return std::string_view(pool).substr(text.offset, text.length);
  }
};

class PageRecorder final : public PageSink {
 public:
  void BeginPage(int number, PaperOrientation orientation) override;
  void Text(const FontSpec& font, const TabStop& tab, double baseline, std::string_view text) override;
  void Line(double x1, double y1, double x2, double y2) override;
  void EndPage() override {}

  const std::vector<RecordedPage>& pages() const { return pages_; }
  std::vector<RecordedPage>& pages() { return pages_; }
  // Every distinct font the pages use.
  const std::vector<FontSpec>& fonts() const { return fonts_; }
  std::vector<FontSpec>& fonts() { return fonts_; }
  void Clear();

 private:
  uint32_t FontIndex(const FontSpec& font);

  std::vector<RecordedPage> pages_;
  std::vector<FontSpec> fonts_;
  uint32_t last_font_ = 0;
};

}  // namespace tavrel::reports
