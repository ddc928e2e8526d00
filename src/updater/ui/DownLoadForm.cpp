/*
 * Builds tavdown's fixed-size window, centred on the primary screen: a white band holding a title,
 * a hint and the program icon, over a body with the progress label and a sunken frame around the
 * gauge. DownloadRun drives it through the Show methods. ShowStarted resets the gauge,
 * ShowProgress moves it by GaugePosition, and ShowFinished and ShowFailed write the outcome into
 * the label. Only the label and gauge pointers are kept. Qt parenting owns every widget the
 * constructor and MakeBand create.
 */
#include "updater/ui/DownLoadForm.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/ProgramIcon.h"
#include "updater/GaugePosition.h"

namespace tavrel::updater::ui {

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

DownLoadForm::DownLoadForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TTav_DownLoadForm"));
  setWindowTitle(Utf8("다운로드"));
  setWindowIcon(QIcon(QPixmap::fromImage(platform::ui::DrawProgramIcon(64))));
  setFixedSize(555, 304);
  auto* layout = new QVBoxLayout(this);
  // There are no top or side margins, so the white band reaches the window's edges.
  layout->setContentsMargins(0, 0, 0, 16);
  layout->addWidget(MakeBand());
  progress_label_ = new QLabel(Utf8("ProgressLabel"), this);
  progress_label_->setObjectName(QStringLiteral("ProgressLabel"));
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Panel7"));
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* frame_layout = new QVBoxLayout(frame);
  frame_layout->setContentsMargins(4, 4, 4, 4);
  gauge_ = new QProgressBar(frame);
  gauge_->setObjectName(QStringLiteral("Gauge1"));
  gauge_->setTextVisible(false);
  // The range 0 to 100 matches GaugePosition's results, so a position is set as it comes.
  gauge_->setRange(0, 100);
  gauge_->setValue(0);
  frame_layout->addWidget(gauge_);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(24, 0, 24, 0);
  // The stretches above and below centre the label and the gauge vertically in the space the band
  // leaves.
  body->addStretch(1);
  body->addWidget(progress_label_);
  body->addWidget(frame);
  body->addStretch(1);
  layout->addLayout(body, 1);
  // rect().center() of the 555×304 window is (277,151), so this places that point on the centre of
  // the screen's available area. Without a primary screen the window stays where Qt puts it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

QWidget* DownLoadForm::MakeBand() {
  auto* band = new QFrame(this);
  band->setObjectName(QStringLiteral("Panel5"));
  band->setFixedHeight(64);
  // Without auto-fill the palette's white Window colour would not be painted behind the band.
  band->setAutoFillBackground(true);
  QPalette white = band->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  band->setPalette(white);
  auto* title = new QLabel(Utf8("다운로드중..."), band);
  title->setObjectName(QStringLiteral("Label14"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* hint = new QLabel(Utf8("설치프로그램을 다운받는 동안 잠시 기다려 주십시요."), band);
  hint->setObjectName(QStringLiteral("Label15"));
  auto* image = new QLabel(band);
  image->setObjectName(QStringLiteral("Image4"));
  // The 64×64 label fills the band's height, and the icon drawn at 56 leaves a margin around it.
  image->setFixedSize(64, 64);
  image->setPixmap(QPixmap::fromImage(platform::ui::DrawProgramIcon(56)));
  image->setAlignment(Qt::AlignCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addStretch(1);
  texts->addWidget(title);
  texts->addWidget(hint);
  texts->addStretch(1);
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(24, 0, 0, 0);
  row->addLayout(texts, 1);
  row->addWidget(image);
  return band;
}

void DownLoadForm::ShowStarted() {
  gauge_->setRange(0, 100);
  gauge_->setValue(0);
}

void DownLoadForm::ShowProgress(qint64 done, qint64 total) {
  // With done 512 of total 1024 the gauge goes to 50. With a total of 0 or less it keeps its last
  // position.
  if (std::optional<int> position = GaugePosition(done, total)) {
    gauge_->setValue(*position);
  } else {
    progress_label_->clear();
  }
}

void DownLoadForm::ShowFinished() { progress_label_->setText(Utf8("다운로드 완료")); }

void DownLoadForm::ShowFailed(const QString& reason) {
  progress_label_->setText(Utf8("다운로드 실패: ") + reason);
  // Word wrap lets a long reason, such as a host name or a network error text, break over lines
  // within the fixed width.
  progress_label_->setWordWrap(true);
}

}  // namespace tavrel::updater::ui
