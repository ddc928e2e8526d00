// SetupForm: the pages are built once; the flow decides which one shows and
// how the buttons stand, the Qt-free Installation and FinishSteps do the work.
#include "installer/ui/SetupForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/ui/QtInteraction.h"
#include "installer/FinishSteps.h"
#include "installer/FolderChoice.h"
#include "installer/Installation.h"
#include "installer/SetupSummary.h"
#include "installer/ui/DirectoryChoiceForm.h"
#include "platform/ui/ProgramIcon.h"

namespace tavrel::installer::ui {

namespace {

// The literals in this file are UTF-8, so they are converted with fromUtf8.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The progress page as the installation's progress target: the label names
// the folder being filled, the gauge counts members; each change is painted
// at once, since the installation holds the event loop.
class PageProgress final : public data::ProgressTarget {
 public:
  // Neither widget is owned; both belong to the progress page, which outlives each Install call.
  PageProgress(QLabel* label, QProgressBar* gauge) : label_(label), gauge_(gauge) {}
  void SetLabel(std::string_view text) override {
    label_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    label_->repaint();
  }
  // Only SetLabel and Step repaint; the range and position show at the next paint.
  void SetMaximum(int maximum) override { gauge_->setRange(0, maximum); }
  void SetPosition(int position) override { gauge_->setValue(position); }
  void Step() override {
    gauge_->setValue(gauge_->value() + 1);
    gauge_->repaint();
  }
  // The progress page itself is the display, and the flow shows it, so there is nothing to show or
  // hide.
  void Show() override {}
  void Hide() override {}

 private:
  QLabel* label_;
  QProgressBar* gauge_;
};

// The picture at the left of the first and last pages: the program's icon on
// a blue strip.
QLabel* MakePicture(QWidget* parent) {
  // 150×270 with a 96-pixel icon at x 27, which centres it: (150 − 96) / 2 = 27.
  QImage strip(150, 270, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&strip);
  QLinearGradient blue(0, 0, 0, strip.height());
  blue.setColorAt(0, QColor(40, 100, 170));
  blue.setColorAt(1, QColor(10, 40, 90));
  painter.fillRect(strip.rect(), blue);
  painter.drawImage(QPoint(27, 40), platform::ui::DrawProgramIcon(96));
  painter.end();
  auto* picture = new QLabel(parent);
  picture->setPixmap(QPixmap::fromImage(strip));
  picture->setFixedSize(strip.size());
  return picture;
}

bool StartDetached(const QString& program, const QString& directory) {
  // Starts the program with no arguments in `directory`, not tied to setup's own process; the
  // result only says whether it started.
  return QProcess::startDetached(program, {}, directory);
}

}  // namespace

SetupForm::SetupForm(data::Interaction& interaction, std::filesystem::path source_dir,
                     QString installation_dir, platform::XdgPlaces places, QWidget* parent)
    : QWidget(parent),
      interaction_(interaction),
      source_dir_(std::move(source_dir)),
      places_(std::move(places)),
      launcher_(StartDetached),
      free_space_(FreeBytesFor) {
  setObjectName(QStringLiteral("TSetupForm"));
  setWindowTitle(Utf8("설치하기"));
  setWindowIcon(QIcon(QPixmap::fromImage(platform::ui::DrawProgramIcon(64))));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  notebook_ = new QStackedWidget(this);
  notebook_->setObjectName(QStringLiteral("Notebook1"));
  // Created before the pages because MakeLocation moves it into its group box. Its text is the
  // installation folder from then on.
  program_dir_label_ = new QLabel(installation_dir, this);
  program_dir_label_->setObjectName(QStringLiteral("ProgramDirLabel"));
  for (QWidget* page :
       {MakeWelcome(), MakeLocation(), MakeCopying(), MakeProgress(), MakeCompleted()}) {
    notebook_->addWidget(page);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(notebook_, 1);
  layout->addWidget(MakeButtons());
  setFixedSize(546, 335);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Applies the flow's first state: the Welcome page with Back disabled.
  ShowFlow();
}

// `page` must already have a layout; the label is added to the end of it.
QLabel* SetupForm::AddLabel(QWidget* page, const char* text, bool bold) {
  auto* label = new QLabel(Utf8(text), page);
  label->setWordWrap(true);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  page->layout()->addWidget(label);
  return label;
}

QWidget* SetupForm::MakeBand(const char* title, const char* hint) {
  // Created without a parent; it gets one when added to the page's layout.
  auto* band = new QFrame;
  band->setAutoFillBackground(true);
  QPalette white = band->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  band->setPalette(white);
  band->setFixedHeight(58);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  band->setLayout(new QHBoxLayout);
  band->layout()->setContentsMargins(16, 6, 8, 6);
  // The layout set just above is a QHBoxLayout, so the cast holds.
  static_cast<QHBoxLayout*>(band->layout())->addLayout(texts, 1);
  auto* heading = new QLabel(Utf8(title), band);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  texts->addWidget(heading);
  auto* line = new QLabel(Utf8(hint), band);
  line->setContentsMargins(12, 0, 0, 0);
  texts->addWidget(line);
  auto* icon = new QLabel(band);
  icon->setPixmap(QPixmap::fromImage(platform::ui::DrawProgramIcon(44)));
  band->layout()->addWidget(icon);
  return band;
}

QWidget* SetupForm::MakeWelcome() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Welcome"));
  auto* row = new QHBoxLayout(page);
  row->addWidget(MakePicture(page), 0, Qt::AlignTop);
  auto* column = new QWidget(page);
  column->setLayout(new QVBoxLayout);
  row->addWidget(column, 1);
  AddLabel(column,
           "안녕하십니까?  이 프로그램은 귀하의 컴퓨터에 입찰내역관리 프로그램을 설치하기 위한 "
           "프로그램입니다.",
           true);
  AddLabel(
      column,
      "설치 프로그램을 계속하시기 전에 모든 윈도우즈용 프로그램들을 종료하실것을 권장 합니다.");
  AddLabel(column, "주의:", true);
  AddLabel(
      column,
      "설치하는 동안 입찰내역관리 프로그램과 그 공사 파일을 열어 두지 마십시오. 같은 폴더에 다시 "
      "설치하면 프로그램 파일과 양식은 새것으로 바뀌고, 작업 폴더(_USER)의 공사 자료는 그대로 "
      "남습니다.");
  // The column's layout is the QVBoxLayout set above.
  static_cast<QVBoxLayout*>(column->layout())->addStretch(1);
  return page;
}

QWidget* SetupForm::MakeLocation() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Location"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MakeBand("설치경로 지정", "설치하고자 하는 폴더를 지정합니다."));
  auto* body = new QWidget(page);
  body->setLayout(new QVBoxLayout);
  body->layout()->setContentsMargins(24, 8, 24, 8);
  layout->addWidget(body, 1);
  AddLabel(body, "입찰내역관리프로그램을 아래의 폴더로 설치합니다.");
  AddLabel(body, "이 폴더에 설치하려면 \"다음\" 단추를 누르십시요.");
  AddLabel(body, "다른 폴더에 설치하려면 \"폴더변경\" 단추를 누르시고 폴더를 변경하십시요.");
  AddLabel(body, "설치프로그램을 종료하시려면 \"취소\"단추를 누르십시요.");
  auto* group = new QGroupBox(Utf8("설치경로"), body);
  auto* group_row = new QHBoxLayout(group);
  // Moved from the form into the group box. The same label keeps being read by InstallationDir.
  program_dir_label_->setParent(group);
  group_row->addWidget(program_dir_label_, 1);
  auto* browse = new QPushButton(Utf8("폴더변경"), group);
  browse->setObjectName(QStringLiteral("BitBtnBrowse"));
  connect(browse, &QPushButton::clicked, this, &SetupForm::BrowseClicked);
  group_row->addWidget(browse);
  body->layout()->addWidget(group);
  return page;
}

QWidget* SetupForm::MakeCopying() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Copying"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MakeBand("설치시작", "설치할 준비가 되었습니다."));
  auto* body = new QWidget(page);
  body->setLayout(new QVBoxLayout);
  body->layout()->setContentsMargins(24, 6, 24, 6);
  body->layout()->setSpacing(3);
  layout->addWidget(body, 1);
  AddLabel(body, "프로그램 화일을 설치하기 위한 설치 정보를 확인합니다.");
  AddLabel(body, "다시보고자 혹은 바꾸기를 원하신다면 \"뒤로\" 단추를 누르십시요.");
  AddLabel(body, "다음과 같은 사항이 맞으면 \"다음\" 단추를 누름으로써 화일 설치가 시작됩니다.");
  AddLabel(body, "설치정보:");
  // Read-only; FillSummary fills it each time the Copying page is reached.
  memo_ = new QPlainTextEdit(body);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  body->layout()->addWidget(memo_);
  return page;
}

QWidget* SetupForm::MakeProgress() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Progress"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MakeBand(
      "설치중...", "설치프로그램이 입찰내역관리프로그램을 설치하는 동안 잠시 기다려 주십시요."));
  auto* body = new QWidget(page);
  body->setLayout(new QVBoxLayout);
  body->layout()->setContentsMargins(24, 8, 24, 8);
  layout->addWidget(body, 1);
  static_cast<QVBoxLayout*>(body->layout())->addStretch(1);
  // The label and the gauge are handed to PageProgress during Install.
  progress_label_ = AddLabel(body, "");
  progress_label_->setObjectName(QStringLiteral("ProgressLabel"));
  gauge_ = new QProgressBar(body);
  gauge_->setObjectName(QStringLiteral("Gauge1"));
  gauge_->setTextVisible(false);
  body->layout()->addWidget(gauge_);
  static_cast<QVBoxLayout*>(body->layout())->addStretch(1);
  return page;
}

QWidget* SetupForm::MakeCompleted() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Completed"));
  auto* row = new QHBoxLayout(page);
  row->addWidget(MakePicture(page), 0, Qt::AlignTop);
  auto* column = new QWidget(page);
  column->setLayout(new QVBoxLayout);
  row->addWidget(column, 1);
  AddLabel(column, "설치프로그램이 입찰내역관리프로그램을 아래와 같은 폴더에 설치 ");
  // Filled by Install after a successful run.
  destination_label_ = AddLabel(column, "", true);
  destination_label_->setObjectName(QStringLiteral("LabelDestinationDir"));
  AddLabel(column, "를 완료했습니다.");
  AddLabel(column, "\"완료\" 단추를 누르시면 설치프로그램을 종료합니다.");
  check_icon_ = new QCheckBox(Utf8("바탕화면에 아이콘 넣기"), column);
  check_icon_->setObjectName(QStringLiteral("CheckBoxIcon"));
  check_group_ = new QCheckBox(Utf8("작업그룹 만들기"), column);
  check_group_->setObjectName(QStringLiteral("CheckBoxGroup"));
  check_launch_ = new QCheckBox(Utf8("바로 실행하기"), column);
  check_launch_->setObjectName(QStringLiteral("CheckBoxLaunch"));
  // All three choices start checked, and Finish reads them.
  for (QCheckBox* box : {check_icon_, check_group_, check_launch_}) {
    box->setChecked(true);
    column->layout()->addWidget(box);
  }
  static_cast<QVBoxLayout*>(column->layout())->addStretch(1);
  return page;
}

QWidget* SetupForm::MakeButtons() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  auto* rule = new QFrame(panel);
  rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  column->addWidget(rule);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(12, 4, 12, 8);
  column->addLayout(row);
  row->addStretch(1);
  back_ = new QPushButton(Utf8("< 뒤로"), panel);
  back_->setObjectName(QStringLiteral("BitBtnBack"));
  next_ = new QPushButton(Utf8("다음 >"), panel);
  next_->setObjectName(QStringLiteral("BitBtnNext"));
  cancel_ = new QPushButton(Utf8("취소"), panel);
  cancel_->setObjectName(QStringLiteral("BitBtnCancel"));
  row->addWidget(back_);
  row->addWidget(next_);
  row->addSpacing(12);
  row->addWidget(cancel_);
  connect(back_, &QPushButton::clicked, this, &SetupForm::BackClicked);
  connect(next_, &QPushButton::clicked, this, &SetupForm::NextClicked);
  connect(cancel_, &QPushButton::clicked, this, &SetupForm::CancelClicked);
  return panel;
}

// The label's text is the single record of the chosen folder: Browse, Install and Finish all read
// or write it here.
QString SetupForm::InstallationDir() const { return program_dir_label_->text(); }

void SetupForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Runs the check only on the first show; BrowseClicked calls Activate itself when the folder
  // changes.
  if (activated_) return;
  activated_ = true;
  // After the window is up, so that the message box has it as its parent.
  QMetaObject::invokeMethod(this, &SetupForm::Activate, Qt::QueuedConnection);
}

void SetupForm::Activate() {
  std::optional<uint64_t> free = free_space_(InstallationDir().toStdString());
  free_bytes_ = free.value_or(0);
  // Only a known amount below 15,728,640 stops setup; an unknown one leaves free_bytes_ at 0 and
  // goes on. For example, 10,000,000 free bytes warns and closes.
  if (free && *free < kLeastFreeBytes) {
    interaction_.ShowMessage(
        data::Cp949Text(
            "하드디스크가 최소 15MByte이상 이어야 실행가능.\r\r확인하신 후 다시 작업 하십시오."),
        data::Cp949Text("용량"), data::Icon::kWarning);
    // Set before close() so that closeEvent accepts without asking.
    closing_ = true;
    close();
  }
}

void SetupForm::closeEvent(QCloseEvent* event) {
  // The window's own close button asks as "취소" does, while that is open.
  if (closing_ || flow_.closed() || !cancel_->isEnabled()) {
    event->setAccepted(closing_ || flow_.closed());
    return;
  }
  event->ignore();
  CancelClicked();
}

void SetupForm::ShowFlow() {
  // The page enum's value is the stack index, which is why the pages were added in enum order.
  notebook_->setCurrentIndex(static_cast<int>(flow_.page()));
  const Buttons& buttons = flow_.buttons();
  back_->setEnabled(buttons.back_enabled);
  next_->setEnabled(buttons.next_enabled);
  next_->setText(buttons.next_reads_finish ? Utf8("완료") : Utf8("다음 >"));
  cancel_->setEnabled(buttons.cancel_enabled);
}

void SetupForm::NextClicked() {
  Step step = flow_.Next();
  // Shown before the step runs, so the progress page and its disabled buttons are up before
  // Install blocks.
  ShowFlow();
  if (step == Step::kFillSummary) FillSummary();
  if (step == Step::kInstall) Install();
  if (step == Step::kFinish) Finish();
}

void SetupForm::BackClicked() {
  flow_.Back();
  ShowFlow();
}

void SetupForm::CancelClicked() {
  data::Answer answer =
      interaction_.Ask(data::Cp949Text("설치를 종료 하시겠습니까?"), data::Cp949Text("설치"),
                       data::Icon::kConfirmation, data::Buttons::kYesNo, data::Answer::kNo);
  if (answer != data::Answer::kYes) return;
  closing_ = true;
  close();
}

void SetupForm::BrowseClicked() {
  // Always starts at the home folder, not at the folder chosen so far.
  DirectoryChoiceForm dialog(QDir::homePath(), this);
  if (dialog.exec() == QDialog::Accepted) {
    program_dir_label_->setText(
        QString::fromStdString(WithoutTrailingSlash(dialog.ChosenPath().toStdString())));
    // Activate may warn and close the window when the new folder's file system has too little
    // space.
    Activate();  // the folder's file system may be another
  }
}

void SetupForm::FillSummary() {
  QStringList lines;
  // Uses the free space found by the last Activate, which is 0 when unknown.
  for (const std::string& line : SummaryLines(InstallationDir().toStdString(), free_bytes_)) {
    lines << QString::fromStdString(line);
  }
  memo_->setPlainText(lines.join(QLatin1Char('\n')));
}

void SetupForm::Install() {
  // Lives on the stack for the whole of Run, which holds the event loop until the installation
  // ends.
  PageProgress progress(progress_label_, gauge_);
  Installation installation(interaction_, progress);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool installed = installation.Run(source_dir_, InstallationDir().toStdString());
  QApplication::restoreOverrideCursor();
  if (!installed) {
    // Marks the flow closed, so the close() below is accepted without the Cancel question.
    flow_.InstallFailed();
    close();
    return;
  }
  // Replaced by the folder the installation reports. Finish and the Completed page read it from
  // here.
  program_dir_label_->setText(QString::fromStdString(installation.installed_dir().string()));
  destination_label_->setText(InstallationDir());
  flow_.InstallSucceeded();
  ShowFlow();
}

void SetupForm::Finish() {
  // Reached from Next on the Completed page, which has already marked the flow closed, so the
  // close() at the end is accepted.
  std::filesystem::path installed = InstallationDir().toStdString();
  FinishChoices choices{check_icon_->isChecked(), check_group_->isChecked(),
                        check_launch_->isChecked()};
  RunFinishSteps(choices, places_, installed, interaction_);
  if (choices.launch) {
    (void)launcher_(QString::fromStdString((installed / "tavrel").string()), InstallationDir());
  }
  close();
}

}  // namespace tavrel::installer::ui
