// DownLoadForm: tavdown's only window — the band, the progress label and the
// gauge of one download.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace tavrel::updater::ui {

class DownLoadForm : public QWidget {
  Q_OBJECT

 public:
  explicit DownLoadForm(QWidget* parent = nullptr);

  // The download has started: the gauge runs 0 to 100 and stands at 0.
  void ShowStarted();
  // A progress report: the gauge moves by the rule of GaugePosition; a total
  // of 0 or less empties the label instead.
  void ShowProgress(qint64 done, qint64 total);
  // The download has ended and its file is the one promised.
  void ShowFinished();
  // The download failed or its file is not the one promised; `reason` says
  // why. Nothing is started.
  void ShowFailed(const QString& reason);

 private:
  QWidget* MakeBand();

  QLabel* progress_label_ = nullptr;
  QProgressBar* gauge_ = nullptr;
};

}  // namespace tavrel::updater::ui
