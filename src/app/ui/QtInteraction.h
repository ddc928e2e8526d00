// QtInteraction: the interaction port of the desktop program — message boxes,
// questions and the hourglass cursor.
#pragma once

#include <QWidget>

#include "data/Interaction.h"

namespace tavrel::app::ui {

class QtInteraction final : public data::Interaction {
 public:
  // Boxes are centred on `parent` (may be null until the main window exists).
  explicit QtInteraction(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  void ShowMessage(std::string_view text, std::string_view title, data::Icon icon) override;
  data::Answer Ask(std::string_view text, std::string_view title, data::Icon icon, data::Buttons buttons,
                   data::Answer default_answer) override;
  void SetBusy(bool busy) override;

 private:
  QWidget* parent_;
  int busy_depth_ = 0;
};

// Code page 949 text of the core as a QString ("\r" line breaks become "\n").
QString FromCore(std::string_view cp949);
// A QString as the core's code page 949 text.
std::string ToCore(const QString& text);

}  // namespace tavrel::app::ui
