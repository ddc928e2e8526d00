// Tests of the setup wizard's windows, offscreen: every page's texts, the
// buttons through a whole installation, the folder dialog's rule, cancel,
// a failed installation, and what "완료" writes for each choice.
#include <QApplication>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QtTest>
#include <filesystem>

#include "installer/ui/DirectoryChoiceForm.h"
#include "installer/ui/SetupForm.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"
#include "xbase/Cp949.h"

namespace fs = std::filesystem;
using tavrel::installer::ui::DirectoryChoiceForm;
using tavrel::installer::ui::SetupForm;
using tavrel::testing::RecordingInteraction;

namespace {

// Turns the UTF-8 literals of this file into QString, so the Korean texts compare correctly.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Gathers the non-empty texts of every QLabel anywhere below the page. findChildren searches
// recursively, so labels inside nested layouts widgets are included.
QStringList Labels(QWidget* page) {
  QStringList texts;
  for (QLabel* label : page->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) texts << label->text();
  }
  return texts;
}

// Returns the texts the form showed through the interaction, with '\r' turned into '\n' so that
// messages compare against "\n\n" literals.
QStringList Shown(const RecordingInteraction& interaction) {
  QStringList texts;
  for (const std::string& text : interaction.Texts())
    texts << QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return texts;
}

}  // namespace

// Each private slot runs between init and cleanup, so every test gets a fresh temporary tree,
// source files and form.
class SetupFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void pagesCarryTheirTexts();
  void aWholeInstallationThroughTheButtons();
  void finishWithEveryBoxClearedWritesOnlyTheTypeAndTheRemoval();
  void cancelAsksFirst();
  void aFailedInstallationSaysSoAndCloses();
  void theFolderDialogProposesTavrelInTheChosenFolder();
  void tooLittleSpaceEndsSetupAtOnce();

 private:
  QPushButton* Button(const char* name) {
    return form_->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  // Names the page now shown in the Notebook1 stack, such as "Welcome" or "Completed".
  QString Page() {
    return form_->findChild<QStackedWidget*>(QStringLiteral("Notebook1"))
        ->currentWidget()
        ->objectName();
  }
  // Clicks the button a user would press, so the whole signal path of the form is exercised.
  void Next() { Button("BitBtnNext")->click(); }

  // dir_ owns the temporary tree. source_ holds the library and Setting.ZIP, and target_ is the
  // folder handed to the form as its proposal.
  std::unique_ptr<tavrel::testing::TempDir> dir_;
  fs::path source_;
  fs::path target_;
  tavrel::platform::XdgPlaces places_;
  RecordingInteraction interaction_;
  std::unique_ptr<SetupForm> form_;
  // launched_ collects a program followed by its working folder for each launch request, in place
  // of starting a process.
  QStringList launched_;
};

void SetupFormTest::init() {
  dir_ = std::make_unique<tavrel::testing::TempDir>();
  source_ = dir_->path() / "source";
  target_ = dir_->path() / "home/kim/Tavrel";
  fs::create_directories(source_);
  // The library comes from the TAVREL_STAGE_DIR folder. The archive gets four members, which sets
  // the progress bar and UnInst.dat sizes checked later.
  fs::copy_file(fs::path(TAVREL_STAGE_DIR) / "libparcel32.so", source_ / "libparcel32.so");
  tavrel::testing::WriteZip(source_ / "Setting.ZIP", {{"tavrel", "#!/bin/sh\n"},
                                                      {"tavrel-uninstall", "#!/bin/sh\n"},
                                                      {"_MASTER/_STROOM/ECOD11.DBF", "template"},
                                                      {"icons/tavrel-48.png", "png"}});
  places_ = {dir_->path() / "home/kim/.local/share", dir_->path() / "home/kim/.config",
             dir_->path() / "home/kim/Desktop"};
  // Cleared so that texts and scripted answers from an earlier test cannot leak into this one.
  interaction_ = RecordingInteraction();
  launched_.clear();
  form_ = std::make_unique<SetupForm>(interaction_, source_,
                                      QString::fromStdString(target_.string()), places_);
  // Replacing the launcher makes "바로 실행하기" record its request, and returning true reports a
  // successful start.
  form_->SetLauncher([this](const QString& program, const QString& directory) {
    launched_ << program << directory;
    return true;
  });
  form_->show();
  // Clicks and visibility checks need the window actually shown, so init fails if it is never
  // exposed.
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void SetupFormTest::cleanup() {
  // The form goes first, before the folder it works in is removed.
  form_.reset();
  dir_.reset();
}

void SetupFormTest::pagesCarryTheirTexts() {
  QCOMPARE(form_->objectName(), QStringLiteral("TSetupForm"));
  QCOMPARE(form_->windowTitle(), Utf8("설치하기"));
  QCOMPARE(Button("BitBtnBack")->text(), Utf8("< 뒤로"));
  QCOMPARE(Button("BitBtnNext")->text(), Utf8("다음 >"));
  QCOMPARE(Button("BitBtnCancel")->text(), Utf8("취소"));
  QCOMPARE(Page(), QStringLiteral("Welcome"));
  // Looks up a page widget by its object name, whether or not that page is current.
  auto page = [this](const char* name) {
    return form_->findChild<QWidget*>(QString::fromLatin1(name));
  };
  QStringList welcome = Labels(page("Welcome"));
  QVERIFY(welcome.contains(Utf8("주의:")));
  QVERIFY(welcome.join(QString()).contains(
      Utf8("입찰내역관리 프로그램을 설치하기 위한 프로그램입니다.")));
  QStringList location = Labels(page("Location"));
  for (const char* text :
       {"설치경로 지정", "설치하고자 하는 폴더를 지정합니다.",
        "입찰내역관리프로그램을 아래의 폴더로 설치합니다.",
        "이 폴더에 설치하려면 \"다음\" 단추를 누르십시요.",
        "다른 폴더에 설치하려면 \"폴더변경\" 단추를 누르시고 폴더를 변경하십시요.",
        "설치프로그램을 종료하시려면 \"취소\"단추를 누르십시요."}) {
    QVERIFY2(location.contains(Utf8(text)), text);
  }
  QCOMPARE(form_->findChild<QPushButton*>(QStringLiteral("BitBtnBrowse"))->text(),
           Utf8("폴더변경"));
  QStringList copying = Labels(page("Copying"));
  for (const char* text : {"설치시작", "설치할 준비가 되었습니다.", "설치정보:"})
    QVERIFY2(copying.contains(Utf8(text)), text);
  QStringList progress = Labels(page("Progress"));
  QVERIFY(progress.contains(Utf8("설치중...")));
  QVERIFY(progress.contains(
      Utf8("설치프로그램이 입찰내역관리프로그램을 설치하는 동안 잠시 기다려 주십시요.")));
  QStringList completed = Labels(page("Completed"));
  QVERIFY(completed.contains(Utf8("를 완료했습니다.")));
  QVERIFY(completed.contains(Utf8("\"완료\" 단추를 누르시면 설치프로그램을 종료합니다.")));
  QCOMPARE(form_->findChild<QCheckBox*>(QStringLiteral("CheckBoxIcon"))->text(),
           Utf8("바탕화면에 아이콘 넣기"));
  QCOMPARE(form_->findChild<QCheckBox*>(QStringLiteral("CheckBoxGroup"))->text(),
           Utf8("작업그룹 만들기"));
  QCOMPARE(form_->findChild<QCheckBox*>(QStringLiteral("CheckBoxLaunch"))->text(),
           Utf8("바로 실행하기"));
}

void SetupFormTest::aWholeInstallationThroughTheButtons() {
  QVERIFY(!Button("BitBtnBack")->isEnabled());
  Next();
  QCOMPARE(Page(), QStringLiteral("Location"));
  QCOMPARE(form_->findChild<QLabel*>(QStringLiteral("ProgramDirLabel"))->text(),
           QString::fromStdString(target_.string()));
  Button("BitBtnBack")->click();
  QCOMPARE(Page(), QStringLiteral("Welcome"));
  Next();
  Next();
  QCOMPARE(Page(), QStringLiteral("Copying"));
  QStringList memo = form_->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
                         ->toPlainText()
                         .split(QLatin1Char('\n'));
  QCOMPARE(memo.size(), 10);
  QCOMPARE(memo[0], Utf8("설치 종류 : 전체 설치 프로그램"));
  QCOMPARE(memo[2], Utf8("설치 폴더 : ") + QString::fromStdString(target_.string()));
  QVERIFY(memo[6].startsWith(Utf8("사용가능한 디스트 공간 : ")) &&
          memo[6].endsWith(Utf8(" 바이트")));
  // One click on Copying runs the whole installation, and the very next check already finds
  // Completed.
  Next();
  QCOMPARE(Page(), QStringLiteral("Completed"));
  // A successful installation shows no message at all.
  QVERIFY(Shown(interaction_).isEmpty());
  QCOMPARE(form_->findChild<QLabel*>(QStringLiteral("LabelDestinationDir"))->text(),
           QString::fromStdString(target_.string()));
  QCOMPARE(Button("BitBtnNext")->text(), Utf8("완료"));
  QVERIFY(Button("BitBtnNext")->isEnabled());
  QVERIFY(!Button("BitBtnBack")->isEnabled());
  QVERIFY(!Button("BitBtnCancel")->isEnabled());
  // 4 matches the four members of the archive written in init.
  QCOMPARE(form_->findChild<QProgressBar*>(QStringLiteral("Gauge1"))->value(), 4);
  QVERIFY(fs::exists(target_ / "_MASTER/_STROOM/ECOD11.DBF"));
  // Five records: the four archive members plus the one for UnInst.dat itself.
  QCOMPARE(fs::file_size(target_ / "UnInst.dat"), 5u * 502u);
  // With every box still checked, Finish writes the desktop icon and the menu group, and asks for
  // the program to be launched.
  Next();
  QVERIFY(!form_->isVisible());
  QVERIFY(fs::exists(places_.desktop / "tavrel.desktop"));
  QVERIFY(fs::exists(places_.data_home / "applications/tavrel.desktop"));
  QVERIFY(fs::exists(places_.config_home / "menus/applications-merged/tavrel.menu"));
  QVERIFY(fs::exists(places_.data_home / "applications/tavrel-open.desktop"));
  QVERIFY(fs::exists(places_.data_home / "applications/tavrel-uninstall.desktop"));
  // The launch request names the installed tavrel program, with the install folder as its working
  // folder.
  QCOMPARE(launched_, (QStringList{QString::fromStdString((target_ / "tavrel").string()),
                                   QString::fromStdString(target_.string())}));
}

// Even with all three boxes cleared, the file-type entry, its MIME package and the uninstall entry
// are still written.
void SetupFormTest::finishWithEveryBoxClearedWritesOnlyTheTypeAndTheRemoval() {
  Next();
  Next();
  Next();
  QCOMPARE(Page(), QStringLiteral("Completed"));
  for (const char* box : {"CheckBoxIcon", "CheckBoxGroup", "CheckBoxLaunch"}) {
    form_->findChild<QCheckBox*>(QString::fromLatin1(box))->setChecked(false);
  }
  Next();
  QVERIFY(!fs::exists(places_.desktop / "tavrel.desktop"));
  QVERIFY(!fs::exists(places_.data_home / "applications/tavrel.desktop"));
  QVERIFY(!fs::exists(places_.data_home / "applications/tavrel-help.desktop"));
  QVERIFY(!fs::exists(places_.config_home / "menus/applications-merged/tavrel.menu"));
  QVERIFY(fs::exists(places_.data_home / "applications/tavrel-open.desktop"));
  QVERIFY(fs::exists(places_.data_home / "mime/packages/tavrel.xml"));
  QVERIFY(fs::exists(places_.data_home / "applications/tavrel-uninstall.desktop"));
  QVERIFY(launched_.isEmpty());
}

void SetupFormTest::cancelAsksFirst() {
  Next();
  // The answers are used in order. The first No keeps the wizard on Location, and the second Yes
  // closes it.
  interaction_.ScriptAnswers({tavrel::data::Answer::kNo, tavrel::data::Answer::kYes});
  Button("BitBtnCancel")->click();
  QVERIFY(form_->isVisible());
  QCOMPARE(Page(), QStringLiteral("Location"));
  Button("BitBtnCancel")->click();
  QVERIFY(!form_->isVisible());
  QCOMPARE(Shown(interaction_),
           (QStringList{Utf8("설치를 종료 하시겠습니까?"), Utf8("설치를 종료 하시겠습니까?")}));
  // Leaving from Location creates nothing, so the target folder never appears.
  QVERIFY(!fs::exists(target_));
}

// Without Setting.ZIP, the first message comes from reading the archive and the second reports the
// failed installation. The form then closes without reaching Completed, and nothing is launched.
void SetupFormTest::aFailedInstallationSaysSoAndCloses() {
  fs::remove(source_ / "Setting.ZIP");
  Next();
  Next();
  Next();
  QCOMPARE(Shown(interaction_),
           (QStringList{Utf8("저장할 자료가 없습니다."),
                        Utf8("프로그램설치 오류.\n\n확인하신 후 다시 작업 하십시오.")}));
  QVERIFY(!form_->isVisible());
  QVERIFY(launched_.isEmpty());
}

// The dialog opens on the given folder and proposes Tavrel inside it. Each selection in the tree
// rewrites the edit through the same rule, with the root giving "/Tavrel".
void SetupFormTest::theFolderDialogProposesTavrelInTheChosenFolder() {
  fs::create_directories(dir_->path() / "Apps");
  DirectoryChoiceForm dialog(QString::fromStdString(dir_->path().string()));
  QCOMPARE(dialog.windowTitle(), Utf8("폴더 선택"));
  QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
           Utf8("대상 폴더를 선택하십시요."));
  QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Label3"))->text(), Utf8("드라이브:"));
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("DirChoicePathEdit"));
  QCOMPARE(edit->text(), QString::fromStdString((dir_->path() / "Tavrel").string()));
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("DirectoryListBox1"));
  auto* model = static_cast<QFileSystemModel*>(tree->model());
  tree->setCurrentIndex(model->index(QString::fromStdString((dir_->path() / "Apps").string())));
  QCOMPARE(edit->text(), QString::fromStdString((dir_->path() / "Apps/Tavrel").string()));
  tree->setCurrentIndex(model->index(QStringLiteral("/")));
  QCOMPARE(edit->text(), QStringLiteral("/Tavrel"));
  QCOMPARE(dialog.ChosenPath(), QStringLiteral("/Tavrel"));
}

// A separate form is used so the probe is in place before show. 15,728,639 is one byte under 15 ×
// 1024 × 1024 = 15,728,640, so the check fails.
void SetupFormTest::tooLittleSpaceEndsSetupAtOnce() {
  SetupForm form(interaction_, source_, QString::fromStdString(target_.string()), places_);
  std::filesystem::path asked;
  form.SetFreeSpaceProbe([&asked](const std::filesystem::path& where) {
    asked = where;
    return std::optional<uint64_t>(15'728'639);
  });
  form.show();
  // QTRY_VERIFY keeps the event loop running until the form hides itself or the timeout passes.
  QTRY_VERIFY(!form.isVisible());
  QCOMPARE(asked, target_);
  QCOMPARE(
      Shown(interaction_),
      QStringList{Utf8(
          "하드디스크가 최소 15MByte이상 이어야 실행가능.\n\n확인하신 후 다시 작업 하십시오.")});
  // The title is kept as CP949 bytes, so it is converted back to UTF-8 for comparison.
  QCOMPARE(QString::fromStdString(tavrel::Cp949ToUtf8(interaction_.shown.back().title)),
           Utf8("용량"));
  QVERIFY(!fs::exists(target_));
}

QTEST_MAIN(SetupFormTest)
#include "SetupFormTest.moc"
