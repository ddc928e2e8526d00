// FontResolver: the fonts reports ask for by (Windows) face name, made into
// Qt fonts of installed families that draw Hangul — through the face map —
// so that no page ever shows a Korean text in a face without Korean glyphs.
#pragma once

#include <QFont>
#include <QString>
#include <map>
#include <string>

#include "reports/ReportOutput.h"

namespace tavrel::reports::render {

class FontResolver {
 public:
  // Installs the face map's substitutions (needs a QGuiApplication).
  FontResolver();

  // The installed family that draws `face` (code page 949): the face map's
  // first installed family for a Windows Korean face; the face itself when
  // it is installed and has Hangul; else the family the map gives 굴림.
  QString Family(const std::string& face);

  // `font` as a Qt font whose size is `font.size` logical units on a painter
  // whose device has `dpi` dots per inch and whose world is scaled to
  // points (dpi / 72).
  QFont Font(const FontSpec& font, double dpi);

 private:
  std::map<std::string, QString> families_;
};

// The colour of a Windows colour value 0x00BBGGRR.
QColor ColorOf(uint32_t color);

}  // namespace tavrel::reports::render
