// FontResolver: families are checked against the font database once per
// face; Qt's own fallback would otherwise pick the first family it knows,
// which on a fresh system has no Hangul at all.
#include "reports/render/FontResolver.h"

#include <QColor>
#include <QFontDatabase>

#include "platform/FaceMap.h"
#include "platform/ui/FaceSubstitutions.h"
#include "xbase/Cp949.h"

namespace tavrel::reports::render {

namespace {

bool IsInstalledWithHangul(const QString& family) {
  if (!QFontDatabase::hasFamily(family)) return false;
  return QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean);
}

QString FirstInstalled(const std::vector<std::string>& families) {
  for (const std::string& family : families) {
    QString name = QString::fromStdString(family);
    if (IsInstalledWithHangul(name)) return name;
  }
  return {};
}

}  // namespace

FontResolver::FontResolver() { platform::ui::InstallFaceSubstitutions(); }

QString FontResolver::Family(const std::string& face) {
  auto known = families_.find(face);
  if (known != families_.end()) return known->second;
  std::string utf8 = Cp949ToUtf8(face);
  QString family = FirstInstalled(platform::LinuxFamiliesFor(utf8));
  if (family.isEmpty()) {
    QString own = QString::fromStdString(utf8).trimmed();
    if (!own.isEmpty() && IsInstalledWithHangul(own)) family = own;
  }
  if (family.isEmpty()) family = FirstInstalled(platform::LinuxFamiliesFor("굴림"));
  // With no Korean family installed at all, Qt's own choice is all there is.
  if (family.isEmpty()) family = QString::fromStdString(utf8);
  families_.emplace(face, family);
  return family;
}

QFont FontResolver::Font(const FontSpec& spec, double dpi) {
  QFont font(Family(spec.face));
  // Qt sizes fonts by the device's resolution, and the painter scales the
  // world to points on top: the two cancel out.
  font.setPointSizeF(spec.size * 72.0 / dpi);
  font.setBold(spec.styles & kBold);
  font.setItalic(spec.styles & kItalic);
  font.setUnderline(spec.styles & kUnderline);
  font.setStrikeOut(spec.styles & kStrikeOut);
  font.setFixedPitch(spec.pitch == Pitch::kFixed);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QColor ColorOf(uint32_t color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace tavrel::reports::render
