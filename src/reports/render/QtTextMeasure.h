// QtTextMeasure: text widths in points, measured with the fonts the pages
// are drawn with, so that texts are cut to their tabs as they will print.
#pragma once

#include <QFontMetricsF>
#include <QRawFont>
#include <map>
#include <memory>
#include <string>

#include "reports/PageSink.h"
#include "reports/render/FontResolver.h"

namespace tavrel::reports::render {

class QtTextMeasure final : public TextMeasure {
 public:
  // `resolver` must outlive the measure.
  explicit QtTextMeasure(FontResolver& resolver) : resolver_(resolver) {}
  double Width(const FontSpec& font, std::string_view text) override;

 private:
  // A face and style at 100 pixels; widths scale with size. The raw face
  // measures texts it has every glyph for, as the painter then draws them;
  // the metrics measure the others, which the text engine draws.
  struct Face {
    QRawFont raw;
    std::unique_ptr<QFontMetricsF> metrics;
  };

  FontResolver& resolver_;
  std::map<std::string, Face> faces_;
  QList<quint32> glyphs_;
};

// A code page 949 text as a QString.
QString FromCp949(std::string_view text);

}  // namespace tavrel::reports::render
