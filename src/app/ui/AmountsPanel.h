// AmountsPanel: the floating panel of the current category's amounts, shown
// while the category tree is hidden; the user drags it anywhere.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPoint>

namespace tavrel::app::ui {

class AmountsPanel : public QFrame {
  Q_OBJECT

 public:
  // objectName "PanelGongjongSumDisplay".
  explicit AmountsPanel(QWidget* parent);

  // The amounts as the panel shows them (material, labour, expense).
  void ShowAmounts(double material, double labour, double expense);

  // Moves the panel, shrunk when it is larger, into its window, so that a
  // position kept from a larger window or screen never leaves it out of
  // reach.
  void KeepWithinWindow();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QLabel* values_[4];
  QPoint grab_;
};

}  // namespace tavrel::app::ui
