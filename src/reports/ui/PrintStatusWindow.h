// PrintStatusWindow: "출력 상태" — the page being laid out or printed, shown
// while a job runs ("인쇄중인페이지 3").
#pragma once

#include <QDialog>
#include <QLabel>

namespace tavrel::reports::ui {

class PrintStatusWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PrintStatusWindow(QWidget* parent = nullptr);
  // Shows page `page` and lets the window repaint.
  void SetPage(int page);
  QString text() const { return label_->text(); }

 private:
  QLabel* label_;
};

}  // namespace tavrel::reports::ui
