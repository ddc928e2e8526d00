// Tests that the desktop program's start-up makes Qt's own buttons and
// dialogs Korean and draws the Windows faces with Korean families.
#include "app/ui/KoreanLocale.h"

#include <QAbstractItemView>
#include <QDir>
#include <QTimer>
#include <fstream>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRawFont>
#include <QtTest>

#include "app/ui/FileDialogs.h"
#include "support/TempDir.h"

class KoreanLocaleTest : public QObject {
  Q_OBJECT

 private slots:
  // initTestCase runs once before every other slot, so each test below sees Qt after UseKorean has
  // succeeded on the application that QTEST_MAIN made.
  void initTestCase() { QVERIFY(tavrel::app::ui::UseKorean(*QCoreApplication::instance())); }

  void MessageBoxButtonsAreKorean() {
    // All four standard buttons go in one box, so each translated text can be looked up by its
    // button.
    QMessageBox question(QMessageBox::Question, QStringLiteral("저장"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    struct Row {
      QMessageBox::StandardButton button;
      const char* text;
    } const rows[] = {
        {QMessageBox::Yes, "예"}, {QMessageBox::No, "아니요"}, {QMessageBox::Cancel, "취소"}, {QMessageBox::Ok, "확인"}};
    for (const Row& row : rows) {
      // Mnemonic ampersands are removed and only the start is compared, so a trailing shortcut
      // such as "예(Y)" still passes.
      QString shown = question.button(row.button)->text().remove(QLatin1Char('&'));
      QVERIFY2(shown.startsWith(QString::fromUtf8(row.text)), qPrintable(shown));
    }
  }

  void FileDialogIsKoreanWithKoreanDates() {
    QFileDialog dialog(nullptr, QStringLiteral("열기"));
    // Qt's own dialog is forced so that its widgets, including lookInLabel, exist and can be found
    // by objectName.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* look_in = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(look_in != nullptr);
    QVERIFY2(!look_in->text().contains(QStringLiteral("Look in")), qPrintable(look_in->text()));
    // 가-힣 spans the precomposed Hangul syllables, so at least one Korean syllable must be shown.
    QVERIFY2(look_in->text().contains(QRegularExpression(QStringLiteral("[가-힣]"))), qPrintable(look_in->text()));
    QCOMPARE(QLocale().language(), QLocale::Korean);
    QString date = QLocale().toString(QDate(2026, 5, 10), QLocale::LongFormat);
    QVERIFY2(date.contains(QStringLiteral("5월")), qPrintable(date));
  }

  void TheOpenDialogShowsKoreanKindsAndDates() {
    // The directory ends up with exactly two entries, a folder and a file, which is the row count
    // the wait below needs.
    tavrel::testing::TempDir dir;
    std::filesystem::create_directory(dir / "자료");
    std::ofstream(dir / "sample.Tav") << "PK";
    QStringList kinds;
    QStringList dates;
    // A zero timer fires only once AskOpenFileName's modal dialog is running its own event loop,
    // because that call blocks until the dialog closes.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->setDirectory(QString::fromStdString(dir.path().string()));
      // The proxy follows QFileSystemModel's columns: column 2 is the kind and column 3 is the
      // date modified.
      QAbstractItemModel* files = dialog->proxyModel();
      auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
      // The file system model fills in asynchronously, so qWaitFor spins the event loop until both
      // entries are listed or it times out.
      if (files && view && QTest::qWaitFor([&] { return files->rowCount(view->rootIndex()) == 2; })) {
        for (int row = 0; row < 2; ++row) {
          kinds << files->index(row, 2, view->rootIndex()).data().toString();
          dates << files->index(row, 3, view->rootIndex()).data().toString();
        }
      }
      // Rejecting closes the dialog with no choice made, so AskOpenFileName returns empty, which
      // the next line checks.
      dialog->reject();
    });
    QVERIFY(!tavrel::app::ui::AskOpenFileName(nullptr, QStringLiteral("열기"), QStringLiteral("*")));
    QVERIFY2(kinds.contains(QStringLiteral("폴더")), qPrintable(kinds.join(',')));
    // Both entries were created moments ago, so their short dates must begin with today's short
    // date.
    QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    for (const QString& date : dates) QVERIFY2(date.startsWith(today), qPrintable(date + " / " + today));
  }

  void WindowsFacesDrawHangul() {
    // Two Windows Korean faces and one Latin-named face, each asked for at 10 points, must each
    // give a raw font that has a glyph for 가.
    for (const char* face : {"굴림체", "바탕", "Gulim"}) {
      QRawFont raw = QRawFont::fromFont(QFont(QString::fromUtf8(face), 10));
      QVERIFY2(raw.supportsCharacter(U'가'), face);
    }
  }
};

QTEST_MAIN(KoreanLocaleTest)
#include "KoreanLocaleTest.moc"
