#include "views/ui/ProgressPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "xbase/Cp949.h"

namespace tavrel::views::ui {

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
  // The panel with it: a longer or shorter text repaints beyond the label's
  // old width, and nothing else paints while the work runs.
  if (isVisible()) repaint();
}

void ProgressPanel::SetMaximum(int maximum) {
  // A range of 0..0 would turn the bar into a busy indicator.
  bar_->setRange(0, std::max(maximum, 1));
  shown_percent_ = -1;
}

void ProgressPanel::SetPosition(int position) { SetBarValue(position); }

void ProgressPanel::Step() { SetBarValue(bar_->value() + 1); }

// Repaints only when the shown percentage moves: a step per record would
// otherwise repaint thousands of times for nothing visible.
void ProgressPanel::SetBarValue(int value) {
  bar_->setValue(std::clamp(value, bar_->minimum(), bar_->maximum()));
  int percent = static_cast<int>(100LL * bar_->value() / std::max(bar_->maximum(), 1));
  if (percent != shown_percent_ && isVisible()) {
    shown_percent_ = percent;
    bar_->repaint();
  }
}

void ProgressPanel::Show() {
  if (QWidget* window = parentWidget()) {
    adjustSize();
    move((window->width() - width()) / 2, (window->height() - height()) / 2);
  }
  raise();
  show();
  repaint();
}

void ProgressPanel::Hide() {
  hide();
  shown_percent_ = -1;
}

}  // namespace tavrel::views::ui
