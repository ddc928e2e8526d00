// ProgressPanel: a window's "<< 계 산 작 업 >>" display, where the long
// commands report while the window holds the module's progress target — a
// titled panel with a caption and a bar, floated over the window while the
// work runs and repainted at once, since nothing else repaints during it.
#pragma once

#include <QFrame>

#include "data/Interaction.h"

class QLabel;
class QProgressBar;

namespace tavrel::views::ui {

class ProgressPanel final : public QFrame, public data::ProgressTarget {
  Q_OBJECT

 public:
  // objectName "Panel_Progress", with "Label_ProgressCapion" and
  // "ProgressBar1"; hidden until Show.
  explicit ProgressPanel(QWidget* parent);

  void SetLabel(std::string_view text) override;
  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;
  void Step() override;
  void Show() override;
  void Hide() override;

 private:
  void SetBarValue(int value);

  QLabel* caption_ = nullptr;
  QProgressBar* bar_ = nullptr;
  int shown_percent_ = -1;
};

}  // namespace tavrel::views::ui
