#include "reports/ui/PrintStatusWindow.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "reports/ui/UiText.h"

namespace tavrel::reports::ui {

PrintStatusWindow::PrintStatusWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PrintStatusWindow"));
  setWindowTitle(Utf8("출력 상태"));
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("StatusLabel"));
  label_->setMinimumWidth(220);
  label_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  SetPage(0);
}

void PrintStatusWindow::SetPage(int page) {
  label_->setText(Utf8("인쇄중인페이지 %p").replace(QStringLiteral("%p"), QString::number(page)));
  // The job runs on this thread: without this the label would show only its
  // last page.
  if (isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tavrel::reports::ui
