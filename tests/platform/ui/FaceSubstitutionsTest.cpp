// Tests that every Windows face the program and its forms name is drawn, on
// this machine, by an installed family of its list that has Hangul glyphs.
#include "platform/ui/FaceSubstitutions.h"

#include <QFont>
#include <QRawFont>
#include <QtTest>
#include <algorithm>

#include "platform/FaceMap.h"

class FaceSubstitutionsTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryMappedFaceDrawsHangul() {
    tavrel::platform::ui::InstallFaceSubstitutions();
    tavrel::platform::ui::InstallFaceSubstitutions();  // a second start-up changes nothing
    for (const std::string& face : tavrel::platform::MappedFaces()) {
      QString name = QString::fromStdString(face);
      QCOMPARE(QFont::substitutes(name).size(), qsizetype(tavrel::platform::LinuxFamiliesFor(face).size()));
      // The raw font is the one face that draws, without per-character fallback.
      QRawFont raw = QRawFont::fromFont(QFont(name, 10));
      QVERIFY2(raw.isValid(), face.c_str());
      // Qt keeps substituted family names in lower case.
      const std::vector<std::string>& families = tavrel::platform::LinuxFamiliesFor(face);
      bool listed = std::any_of(families.begin(), families.end(), [&](const std::string& family) {
        return QString::fromStdString(family).compare(raw.familyName(), Qt::CaseInsensitive) == 0;
      });
      QVERIFY2(listed, qPrintable(name + QStringLiteral(" is drawn with ") + raw.familyName()));
      for (char32_t c : {U'가', U'힣', U'㎡', U'0'}) {
        QVERIFY2(raw.supportsCharacter(c), qPrintable(name + QStringLiteral(" lacks U+") + QString::number(c, 16)));
      }
    }
  }
};

QTEST_MAIN(FaceSubstitutionsTest)
#include "FaceSubstitutionsTest.moc"
