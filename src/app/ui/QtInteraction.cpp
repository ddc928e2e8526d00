/*
 * Adapts the core's Interaction calls to QMessageBox and the override cursor, converting the
 * core's code page 949 text to QString and back on the way. Ask maps the button set to Qt's
 * standard buttons, then maps the clicked one back to an Answer.
 */
#include "app/ui/QtInteraction.h"

#include <QApplication>
#include <QMessageBox>

#include "app/ui/KoreanLocale.h"
#include "xbase/Cp949.h"

namespace tavrel::app::ui {

QString FromCore(std::string_view cp949) {
  QString text = QString::fromStdString(Cp949ToUtf8(cp949));
  // Pairs are replaced first, then lone carriage returns. "a\r\nb" becomes "a\nb", whereas the
  // other order would give two line breaks.
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text;
}

std::string ToCore(const QString& text) { return Utf8ToCp949(text.toStdString()); }

namespace {

QMessageBox::Icon IconOf(data::Icon icon) {
  switch (icon) {
    case data::Icon::kInformation: return QMessageBox::Information;
    case data::Icon::kConfirmation: return QMessageBox::Question;
    case data::Icon::kWarning: return QMessageBox::Warning;
    case data::Icon::kError: return QMessageBox::Critical;
  }
  // Reached only by a value outside the four listed ones; such a box shows no icon.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ButtonOf(data::Answer answer) {
  switch (answer) {
    case data::Answer::kOk: return QMessageBox::Ok;
    case data::Answer::kCancel: return QMessageBox::Cancel;
    case data::Answer::kYes: return QMessageBox::Yes;
    case data::Answer::kNo: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

QString Title(std::string_view title) {
  // An empty title falls back to the program's title.
  return title.empty() ? QString::fromUtf8(kProgramTitle) : FromCore(title);
}

}  // namespace

void QtInteraction::ShowMessage(std::string_view text, std::string_view title, data::Icon icon) {
  QMessageBox box(IconOf(icon), Title(title), FromCore(text), QMessageBox::Ok, parent_);
  box.exec();
}

data::Answer QtInteraction::Ask(std::string_view text, std::string_view title, data::Icon icon,
                                data::Buttons buttons, data::Answer default_answer) {
  QMessageBox::StandardButtons shown = QMessageBox::Ok;
  switch (buttons) {
    case data::Buttons::kOk: shown = QMessageBox::Ok; break;
    case data::Buttons::kOkCancel: shown = QMessageBox::Ok | QMessageBox::Cancel; break;
    case data::Buttons::kYesNo: shown = QMessageBox::Yes | QMessageBox::No; break;
    case data::Buttons::kYesNoCancel: shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
  }
  QMessageBox box(IconOf(icon), Title(title), FromCore(text), shown, parent_);
  box.setDefaultButton(ButtonOf(default_answer));
  switch (box.exec()) {
    case QMessageBox::Ok: return data::Answer::kOk;
    case QMessageBox::Yes: return data::Answer::kYes;
    case QMessageBox::No: return data::Answer::kNo;
    // Cancel, and any other result such as a closed box, counts as kCancel.
    default: return data::Answer::kCancel;
  }
}

void QtInteraction::SetBusy(bool busy) {
  if (busy) {
    // Counted so that nested busy spans set the cursor once. With true, true, false the hourglass
    // stays, and only the second false restores it; a false at depth 0 is ignored.
    if (busy_depth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_depth_ > 0 && --busy_depth_ == 0) {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace tavrel::app::ui
