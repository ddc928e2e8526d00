#include "views/ui/ProgressPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "xbase/Cp949.h"

namespace tavrel::views::ui {

namespace {

// A new caption waits at most this long for the screen; the eye sees no
// more than this anyway.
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
  if (!isVisible()) return;
  // The panel with it: a longer or shorter text repaints beyond the label's
  // old width, and nothing else paints while the work runs. A caption that
  // comes within a frame of the last paint shows with the next one.
  if (painted_.isValid() && painted_.elapsed() < kFrameMilliseconds) {
    caption_pending_ = true;
    return;
  }
  RepaintPanel();
}

void ProgressPanel::SetMaximum(int maximum) {
  // A range of 0..0 would turn the bar into a busy indicator.
  maximum_ = std::max(maximum, 1);
  bar_->setRange(0, maximum_);
  if (position_ > maximum_) position_ = 0;
  shown_percent_ = -1;
}

void ProgressPanel::SetPosition(int position) { SetBarValue(position); }

void ProgressPanel::Step() { SetBarValue(position_ + 1); }

// The bar is told only when the shown percentage moves: a progress bar
// measures its text on every new value, and a step per record would
// otherwise measure and repaint thousands of times for nothing visible.
void ProgressPanel::SetBarValue(int value) {
  position_ = std::clamp(value, 0, maximum_);
  int percent = static_cast<int>(100LL * position_ / maximum_);
  if (percent == shown_percent_) return;
  shown_percent_ = percent;
  bar_->setValue(position_);
  if (!isVisible()) return;
  if (caption_pending_) {
    RepaintPanel();
  } else {
    bar_->repaint();
  }
}

void ProgressPanel::RepaintPanel() {
  repaint();
  painted_.start();
  caption_pending_ = false;
}

void ProgressPanel::Show() {
  if (QWidget* window = parentWidget()) {
    adjustSize();
    move((window->width() - width()) / 2, (window->height() - height()) / 2);
  }
  raise();
  show();
  RepaintPanel();
}

void ProgressPanel::Hide() {
  hide();
  shown_percent_ = -1;
  caption_pending_ = false;
}

}  // namespace tavrel::views::ui
