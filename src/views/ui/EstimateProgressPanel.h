// EstimateProgressPanel: the estimate window's "<< 계 산 작 업 >>" panel, where
// the recalculation commands report while the window is active.
#pragma once

#include <QFrame>

#include "data/Interaction.h"

class QLabel;
class QProgressBar;

namespace tavrel::views::ui {

class EstimateProgressPanel : public QFrame, public data::ProgressTarget {
  Q_OBJECT

 public:
  // objectName "Panel_Progress", with "Label_ProgressCapion" and
  // "ProgressBar1" (0..100); hidden until work shows it.
  explicit EstimateProgressPanel(QWidget* parent);

  void SetLabel(std::string_view text) override;
  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;
  void Step() override;
  void Show() override;
  void Hide() override;

 private:
  // The work runs on this thread: the panel paints itself at once.
  void Paint();

  QLabel* caption_;
  QProgressBar* bar_;
};

}  // namespace tavrel::views::ui
