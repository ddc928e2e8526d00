// DownloadRun: one run of tavdown — the download shown in its window, the
// checked update started, the window closed.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include "updater/ui/UpdateFetcher.h"

namespace tavrel::updater::ui {

class DownLoadForm;

class DownloadRun : public QObject {
  Q_OBJECT

 public:
  // `folder` is the update folder as the caller named it (ending in "/").
  DownloadRun(DownLoadForm& form, QString folder, QObject* parent = nullptr);

  // Downloads, and when the update file is the one promised starts it and
  // hides the window. A failure stays in the window ("다운로드 실패: …")
  // and nothing is started.
  void Start();

  // Whether the update was started; the program's exit code follows it.
  bool started() const { return started_; }

 signals:
  // The download has ended: the update was started, or the failure shows.
  void Done(bool started);
  // The started update has ended, and its file and folder are removed; the
  // program may end now.
  void UpdateEnded();

 private:
  void OnFinished(bool ok, const QString& reason);

  DownLoadForm& form_;
  QString folder_;
  UpdateFetcher fetcher_;
  QProcess update_;
  bool started_ = false;
};

}  // namespace tavrel::updater::ui
