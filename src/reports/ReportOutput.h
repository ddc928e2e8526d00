// ReportOutput: what every report prints through — fonts, one tab at a time,
// text in the tab, lines, the vertical print position, pages and the range of
// pages that reach paper. Positions are points from the page's top-left
// corner; text is code page 949.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/Status.h"

namespace tavrel::reports {

enum class Justify : uint8_t { kLeft, kCenter, kRight };
enum class Pitch : uint8_t { kDefault, kVariable, kFixed };

// One style switch; several may be on at once.
enum FontStyle : uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };

// A font as the report asks for it: the face by its (Windows) name, which
// the renderer resolves to an installed family.
struct FontSpec {
  std::string face;        // code page 949
  double size = 10;        // points
  uint32_t color = 0;      // 0x00BBGGRR, as Windows colour values are written
  Pitch pitch = Pitch::kDefault;
  uint8_t styles = 0;      // FontStyle bits

  bool operator==(const FontSpec&) const = default;
};

// A tab: the box a text is printed in. The inner margin keeps the text off
// both edges and is given in hundredths of an inch.
struct TabStop {
  double left = 0;
  double width = 0;
  Justify justify = Justify::kLeft;
  int margin = 0;

  double MarginPoints() const { return margin * 0.72; }
};

class ReportOutput {
 public:
  virtual ~ReportOutput() = default;

  // Pages outside first..last are laid out and numbered but not output.
  virtual void SetPageRange(int first, int last) = 0;
  virtual int FirstPage() const = 0;
  virtual int LastPage() const = 0;
  // The page being laid out; the first page is 1.
  virtual int CurrentPage() const = 0;

  virtual double YPos() const = 0;
  virtual void SetYPos(double y) = 0;

  // A size of zero or less leaves the whole font as it is; otherwise the
  // colour becomes black, the pitch default and every style off.
  virtual void SetFont(std::string_view face, double size) = 0;
  virtual void SetFontColor(uint32_t color) = 0;
  virtual void SetFontPitch(Pitch pitch) = 0;
  // Switches one style on (styles are switched off only by SetFont).
  virtual void SetFontStyle(FontStyle style) = 0;

  virtual void ClearTabs() = 0;
  // Adds a tab after the ones set since ClearTabs; the first one set is the
  // current one.
  virtual void SetTab(double left, Justify justify, double width, int margin) = 0;
  // Prints `text` in the current tab with its baseline on the vertical
  // position, cut from its end, a character at a time, until it fits the tab
  // less twice its margin; then the next tab, if any, becomes current.
  // Without a tab nothing is printed.
  virtual void PrintTab(std::string_view text) = 0;

  virtual void MoveTo(double x, double y) = 0;
  // A line from the pen position to (x, y) in the default pen.
  virtual void LineTo(double x, double y) = 0;

  // Ends the current page (its footer first) and starts the next one (its
  // header after). Fails with what a page event reported.
  virtual Status NewPage() = 0;
};

}  // namespace tavrel::reports
