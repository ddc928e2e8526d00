// ProgressPanel: a window's "<< 계 산 작 업 >>" display, where the long
// commands report while the window holds the module's progress target — a
// titled panel with a caption and a bar, floated over the window while the
// work runs and repainted at once, since nothing else repaints during it.
// It paints at most once a frame: a command that steps and names every
// record it passes would otherwise spend more time painting than working.
#pragma once

#include <QElapsedTimer>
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
  void PaintWhenDue();
  void Painted();

  QLabel* caption_ = nullptr;
  QProgressBar* bar_ = nullptr;
  int position_ = 0;
  int maximum_ = 100;
  int shown_percent_ = -1;
  bool caption_pending_ = false;
  bool bar_pending_ = false;
  QElapsedTimer painted_;
};

}  // namespace tavrel::views::ui
