#include "updater/ui/DownloadRun.h"

#include <QDir>
#include <QProcess>

#include "updater/DownloadArguments.h"
#include "updater/ui/DownLoadForm.h"

namespace tavrel::updater::ui {

DownloadRun::DownloadRun(DownLoadForm& form, QString folder, QObject* parent)
    : QObject(parent), form_(form), folder_(std::move(folder)) {
  connect(&fetcher_, &UpdateFetcher::Started, &form_, &DownLoadForm::ShowStarted);
  connect(&fetcher_, &UpdateFetcher::Progress, &form_, &DownLoadForm::ShowProgress);
  connect(&fetcher_, &UpdateFetcher::Finished, this, &DownloadRun::OnFinished);
}

void DownloadRun::Start() {
  if (!IsSecureFolder(folder_.toStdString())) {
    OnFinished(false, QString::fromUtf8("보안 연결(HTTPS) 주소가 아닙니다: ") + folder_);
    return;
  }
  fetcher_.Fetch(folder_);
}

void DownloadRun::OnFinished(bool ok, const QString& reason) {
  if (!ok) {
    form_.ShowFailed(reason);
    emit Done(false);
    return;
  }
  form_.ShowFinished();
  QString update = fetcher_.UpdateFile();
  fetcher_.Keep();
  // The update runs as our child, and we wait for it out of sight: its file
  // can go only once it has ended (a program read from its path — a script,
  // say — still needs it after it has started).
  update_.setProgram(update);
  update_.setWorkingDirectory(QDir::currentPath());
  update_.setProcessChannelMode(QProcess::ForwardedChannels);
  connect(&update_, &QProcess::finished, this, [this, update] {
    RemoveUpdateFile(update);
    emit UpdateEnded();
  });
  update_.start();
  started_ = update_.waitForStarted();
  if (!started_) {
    RemoveUpdateFile(update);
    form_.ShowFailed(QString::fromUtf8("설치프로그램을 시작할 수 없습니다."));
    emit Done(false);
    return;
  }
  emit Done(true);
  form_.hide();
}

}  // namespace tavrel::updater::ui
