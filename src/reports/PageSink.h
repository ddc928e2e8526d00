// PageSink: where a print job's pages go once laid out — a recorder, a
// spool file, a painter. Texts arrive already cut to their tab; the sink
// places them in the tab by its justification.
#pragma once

#include <cstdint>
#include <string_view>

#include "reports/ReportOutput.h"

namespace tavrel::reports {

// How a page lies on the sheet. A print form may leave it to the printer.
enum class PaperOrientation : uint8_t { kPortrait, kLandscape, kPrinterDefault };

class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void BeginPage(int number, PaperOrientation orientation) = 0;
  // `text` is not empty and fits the tab less its margins.
  virtual void Text(const FontSpec& font, const TabStop& tab, double baseline, std::string_view text) = 0;
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  virtual void EndPage() = 0;
};

// How wide a text prints, in points. The print job cuts texts to their tabs
// with it; the renderer measures with the fonts it draws with.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual double Width(const FontSpec& font, std::string_view text) = 0;
};

// Every byte half the font size wide: a Hangul syllable (two bytes) one em,
// a digit or Latin letter half an em — the proportions of the fixed-pitch
// Korean faces (굴림체, 돋움체) that forms are laid out in. Used where no
// font is at hand: tests and layout timing.
class FixedPitchMeasure final : public TextMeasure {
 public:
  double Width(const FontSpec& font, std::string_view text) override {
    return static_cast<double>(text.size()) * font.size / 2;
  }
};

}  // namespace tavrel::reports
