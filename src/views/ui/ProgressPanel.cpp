#include "views/ui/ProgressPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "xbase/Cp949.h"

namespace tavrel::views::ui {

namespace {

// The least time between two paints while the work reports; the eye follows
// no faster moving bar or caption anyway.
constexpr qint64 kFrameMilliseconds = 40;

}  // namespace

ProgressPanel::ProgressPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel_Progress"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  // Filled with the window colour, so nothing beneath shows through. Not
  // WA_OpaquePaintEvent: that would promise Qt a paint event covering every
  // pixel, which a frame with labels does not give, and Qt would then paint
  // neither the panel's background nor what lies beneath.
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromUtf8("<< 계 산 작 업 >>"), this);
  title->setAlignment(Qt::AlignCenter);
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("Label_ProgressCapion"));
  caption_->setAlignment(Qt::AlignCenter);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  layout->addWidget(title);
  layout->addWidget(caption_);
  layout->addWidget(bar_);
  setMinimumWidth(320);
  hide();
}

void ProgressPanel::SetLabel(std::string_view text) {
  caption_->setText(QString::fromStdString(Cp949ToUtf8(text)));
  caption_pending_ = true;
  PaintWhenDue();
}

void ProgressPanel::SetMaximum(int maximum) {
  // A range of 0..0 would turn the bar into a busy indicator.
  maximum_ = std::max(maximum, 1);
  bar_->setRange(0, maximum_);
  if (position_ > maximum_) position_ = 0;
  shown_percent_ = -1;
  // A new stage of the work: its caption and empty bar show at once.
  painted_.invalidate();
}

void ProgressPanel::SetPosition(int position) { SetBarValue(position); }

void ProgressPanel::Step() { SetBarValue(position_ + 1); }

void ProgressPanel::SetBarValue(int value) {
  position_ = std::clamp(value, 0, maximum_);
  int percent = static_cast<int>(100LL * position_ / maximum_);
  if (percent == shown_percent_) return;
  shown_percent_ = percent;
  bar_pending_ = true;
  PaintWhenDue();
}

// Nothing else paints while the work runs, so the panel paints itself, but
// no more than once a frame: a step or a caption per record would otherwise
// cost more than the work. The bar is given its value only here, since a
// progress bar measures its text and repaints on every new value.
void ProgressPanel::PaintWhenDue() {
  if (!isVisible() || (!caption_pending_ && !bar_pending_)) return;
  if (painted_.isValid() && painted_.elapsed() < kFrameMilliseconds) return;
  bar_->setValue(position_);
  // A longer or shorter caption reaches beyond the label's old width: the
  // whole panel then.
  if (caption_pending_) {
    repaint();
  } else {
    bar_->repaint();
  }
  Painted();
}

void ProgressPanel::Painted() {
  painted_.start();
  caption_pending_ = false;
  bar_pending_ = false;
}

void ProgressPanel::Show() {
  if (QWidget* window = parentWidget()) {
    adjustSize();
    move((window->width() - width()) / 2, (window->height() - height()) / 2);
  }
  raise();
  show();
  bar_->setValue(position_);
  repaint();
  Painted();
}

void ProgressPanel::Hide() {
  hide();
  shown_percent_ = -1;
  caption_pending_ = false;
  bar_pending_ = false;
}

}  // namespace tavrel::views::ui
