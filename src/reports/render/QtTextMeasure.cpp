/*
 * Measures text widths in points. One face is cached for each face name, style and pitch, at a
 * size of 100 pixels, and each width is scaled by the spec's size. A text that the raw font has
 * every glyph for is summed glyph by glyph with design metrics; any other text falls back to the
 * font metrics.
 */
#include "reports/render/QtTextMeasure.h"

#include "xbase/Cp949.h"

namespace tavrel::reports::render {

QString FromCp949(std::string_view text) {
  // Plain ASCII (most numbers) needs no conversion.
  bool ascii = true;
  // A text is ASCII only when every byte is below 0x80, and ASCII reads the same in Latin-1 as in
  // code page 949.
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  std::string utf8 = Cp949ToUtf8(text);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

double QtTextMeasure::Width(const FontSpec& font, std::string_view text) {
  std::string key = font.face;
  // The NUL keeps the face name apart from the two digits after it. For example, face "A" with
  // styles 1 and pitch 2 gives the key "A", NUL, "1", "2".
  key.push_back('\0');
  key.push_back(static_cast<char>('0' + font.styles));
  key.push_back(static_cast<char>('0' + static_cast<int>(font.pitch)));
  auto found = faces_.find(key);
  if (found == faces_.end()) {
    QFont qfont = resolver_.Font(font, 72);
    // Both the font and the raw face are fixed at 100 pixels, so every cached width is per 100. An
    // advance sum of 520 for a 10-point spec gives 52 points.
    qfont.setPixelSize(100);
    Face face{QRawFont::fromFont(qfont), std::make_unique<QFontMetricsF>(qfont)};
    face.raw.setPixelSize(100);
    found = faces_.emplace(key, std::move(face)).first;
  }
  const Face& face = found->second;
  QString string = FromCp949(text);
  glyphs_ = face.raw.isValid() ? face.raw.glyphIndexesForString(string) : QList<quint32>();
  bool whole = face.raw.isValid() && glyphs_.size() == string.size();
  // Glyph 0 stands for a missing glyph, except where the character is a space. The glyph count
  // must also match the number of UTF-16 units.
  for (qsizetype i = 0; whole && i < glyphs_.size(); ++i) whole = glyphs_[i] != 0 || string[i].isSpace();
  if (!whole) return face.metrics->horizontalAdvance(string) * font.size / 100;
  double width = 0;
  for (const QPointF& advance : face.raw.advancesForGlyphIndexes(glyphs_, QRawFont::UseDesignMetrics)) {
    width += advance.x();
  }
  return width * font.size / 100;
}

}  // namespace tavrel::reports::render
