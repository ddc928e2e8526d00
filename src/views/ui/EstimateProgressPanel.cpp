/*
 * A fixed-size, hidden frame with a caption and a progress bar, driven through the ProgressTarget
 * calls. It repaints at once after each change, so progress appears while the work holds the
 * thread.
 */
#include "views/ui/EstimateProgressPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "views/ui/CoreText.h"

namespace tavrel::views::ui {

EstimateProgressPanel::EstimateProgressPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel_Progress"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  // Opaque, so that painting it never paints the grids beneath while the
  // work moves their tables' second handles.
  setAutoFillBackground(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(Utf8("<< 계 산 작 업 >>"), this);
  title->setAlignment(Qt::AlignCenter);
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("Label_ProgressCapion"));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setRange(0, 100);
  layout->addWidget(title);
  layout->addWidget(caption_);
  layout->addWidget(bar_);
  setFixedSize(360, 96);
  hide();
}

void EstimateProgressPanel::SetLabel(std::string_view text) {
  caption_->setText(FromCore(text));
  Paint();
}

// Does not repaint; the next label or position change does.
void EstimateProgressPanel::SetMaximum(int maximum) { bar_->setMaximum(maximum); }

void EstimateProgressPanel::SetPosition(int position) {
  bar_->setValue(position);
  Paint();
}

// Adds one to the bar's current value.
void EstimateProgressPanel::Step() { SetPosition(bar_->value() + 1); }

void EstimateProgressPanel::Show() {
  // Centres the panel on its parent, then raises it above the grids.
  if (parentWidget()) {
    QRect area = parentWidget()->rect();
    move(area.center() - rect().center());
  }
  show();
  raise();
  Paint();
}

void EstimateProgressPanel::Hide() { hide(); }

void EstimateProgressPanel::Paint() {
  // repaint paints at once; a hidden panel is skipped.
  if (isVisible()) repaint();
}

}  // namespace tavrel::views::ui
