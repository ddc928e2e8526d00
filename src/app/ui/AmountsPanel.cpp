/*
 * Shows four labelled amounts under a title in a framed panel that the user drags within its
 * parent window. ShowAmounts fills the labels, and each drag step ends in KeepWithinWindow.
 */
#include "app/ui/AmountsPanel.h"

#include <QGridLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QRect>
#include <algorithm>

namespace tavrel::app::ui {

AmountsPanel::AmountsPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("PanelGongjongSumDisplay");
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  setCursor(Qt::SizeAllCursor);
  auto* layout = new QGridLayout(this);
  auto* title = new QLabel(QStringLiteral("<< 공종금액 >>"), this);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title, 0, 0, 1, 2);
  const char* captions[4] = {"[재료비]:", "[노무비]:", "[경  비]:", "[합  계]:"};
  for (int row = 0; row < 4; ++row) {
    layout->addWidget(new QLabel(QString::fromUtf8(captions[row]), this), row + 1, 0);
    values_[row] = new QLabel(QStringLiteral("0"), this);
    values_[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    values_[row]->setMinimumWidth(110);
    layout->addWidget(values_[row], row + 1, 1);
  }
  adjustSize();
}

void AmountsPanel::ShowAmounts(double material, double labour, double expense) {
  const double amounts[4] = {material, labour, expense, material + labour + expense};
  QLocale locale(QLocale::Korean);
  // The fourth row is the sum of the other three. Amounts have no decimals and Korean digit
  // grouping, so 1234567.6 shows as 1,234,568.
  for (int row = 0; row < 4; ++row) values_[row]->setText(locale.toString(amounts[row], 'f', 0));
}

void AmountsPanel::KeepWithinWindow() {
  QRect area = parentWidget() ? parentWidget()->rect() : QRect();
  if (area.isEmpty()) return;
  QRect placed = geometry();
  // Shrinking first keeps each clamp's upper bound at or above its lower one. A 200×150 panel at
  // (700, 500) in an 800×600 window goes to (600, 450); right() is width − 1, hence the + 1.
  placed.setWidth(std::min(placed.width(), area.width()));
  placed.setHeight(std::min(placed.height(), area.height()));
  placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() + 1 - placed.width()));
  placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() + 1 - placed.height()));
  if (placed != geometry()) setGeometry(placed);
}

void AmountsPanel::mousePressEvent(QMouseEvent* event) {
  grab_ = event->position().toPoint();
  raise();
}

void AmountsPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // If the panel was grabbed at (10, 5) and the pointer is now at (30, 5), the panel's corner
  // moves 20 right, so the grab point stays under the cursor.
  move(mapToParent(event->position().toPoint() - grab_));
  KeepWithinWindow();  // dragged anywhere within the window, but not out of it
}

}  // namespace tavrel::app::ui
