// ConvertProgressWindow: the small window in which a text import or export
// shows its current step and progress, captioned by what it is doing.
#pragma once

#include <QWidget>
#include <string>
#include <string_view>

#include "data/Interaction.h"

class QLabel;
class QProgressBar;

namespace tavrel::app::ui {

class ConvertProgressWindow : public QWidget, public data::ProgressTarget {
  Q_OBJECT

 public:
  // objectName "TConvert_TextForm", captioned "자료저장중" until it is shown.
  // A top-level window without border icons, shown without being modal;
  // closing it frees it.
  explicit ConvertProgressWindow(QWidget* parent = nullptr);

  // "Restore" or "Save" (any letter case); set before the window is shown.
  void SetConvertMode(std::string_view mode) { convert_mode_ = mode; }
  const std::string& convert_mode() const { return convert_mode_; }

  // ProgressTarget. The label is repainted at once: the work runs without
  // returning to the event loop. The position stays within 0..maximum.
  void SetLabel(std::string_view text) override;
  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;
  void Step() override;
  void Show() override;
  void Hide() override;

 protected:
  bool event(QEvent* event) override;

 private:
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  std::string convert_mode_;
};

}  // namespace tavrel::app::ui
