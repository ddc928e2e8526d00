/*
 * A modeless progress window with a caption label and a 0..100 bar in a frame without margins.
 * Work that does not return to the event loop drives it through the ProgressTarget calls, and the
 * mode set before Show chooses its title.
 */
#include "app/ui/ConvertProgressWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/QtInteraction.h"
#include "textio/ConvertMode.h"

namespace tavrel::app::ui {

// Qt::Dialog makes it a window of its own above the parent. The customize and title hints leave a
// title bar without close or other buttons.
ConvertProgressWindow::ConvertProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("TConvert_TextForm");
  setAttribute(Qt::WA_DeleteOnClose);  // closed is freed; holders keep a QPointer
  setWindowTitle(FromCore(textio::DesignCaption()));
  resize(400, 80);
  auto* panel = new QFrame(this);
  panel->setObjectName("Panel_Progress");
  panel->setFrameShape(QFrame::StyledPanel);
  (new QVBoxLayout(this))->addWidget(panel);
  layout()->setContentsMargins(0, 0, 0, 0);
  auto* inside = new QVBoxLayout(panel);
  label_ = new QLabel(QStringLiteral("...."), panel);
  label_->setObjectName("Label_ProgressCapion");
  bar_ = new QProgressBar(panel);
  bar_->setObjectName("ProgressBar1");
  bar_->setRange(0, 100);
  bar_->setValue(0);
  inside->addWidget(label_);
  inside->addWidget(bar_);
}

bool ConvertProgressWindow::event(QEvent* event) {
  // The caption follows the mode each time the window is shown or activated.
  if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
    setWindowTitle(FromCore(textio::CaptionForMode(convert_mode_)));
  }
  return QWidget::event(event);
}

void ConvertProgressWindow::SetLabel(std::string_view text) {
  label_->setText(FromCore(text));
  label_->repaint();
}

void ConvertProgressWindow::SetMaximum(int maximum) {
  // The maximum never drops below the minimum, so SetMaximum(-5) leaves a 0..0 range rather than
  // an inverted one.
  bar_->setMaximum(std::max(maximum, bar_->minimum()));
}

void ConvertProgressWindow::SetPosition(int position) {
  bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

// From a reset bar, whose value is below the minimum, the next step is minimum + 1. At the maximum
// the clamp holds it, so 100 stays 100.
void ConvertProgressWindow::Step() { SetPosition(std::max(bar_->value(), bar_->minimum()) + 1); }

void ConvertProgressWindow::Show() {
  show();
  raise();
  // The work that follows never returns to the event loop; let the window
  // appear before it starts.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ConvertProgressWindow::Hide() { hide(); }

}  // namespace tavrel::app::ui
