/*
 * Fetches the update information file with a local event loop that ends on the reply's finish or
 * after five seconds, whichever comes first. It then saves the body to the temporary directory.
 */
#include "app/ui/UpdateDownload.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

#include "app/UpdateCheck.h"

namespace tavrel::app::ui {

namespace {

// Start-up waits this long at most: a missing connection must not hold the
// program up.
constexpr int kTimeoutMs = 5000;

}  // namespace

std::optional<std::filesystem::path> DownloadUpdateInfo(const std::string& folder) {
  QNetworkAccessManager network;
  QNetworkRequest request(QUrl(QString::fromStdString(folder + kUpdateInfoFile)));
  // Redirects are followed unless they go from HTTPS to HTTP.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // Declared after network, so the reply is deleted before its manager.
  std::unique_ptr<QNetworkReply> reply(network.get(request));
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(kTimeoutMs);
  // User input is held back while waiting, so the window cannot be worked in during the check.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Not finished means the timer ended the loop.
  if (!reply->isFinished()) {
    reply->abort();
    return std::nullopt;
  }
  if (reply->error() != QNetworkReply::NoError) return std::nullopt;
  QString target = QDir(QDir::tempPath()).filePath(kUpdateInfoFile);
  QFile file(target);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return std::nullopt;
  QByteArray body = reply->readAll();
  if (file.write(body) != body.size()) return std::nullopt;
  file.close();
  return std::filesystem::path(target.toStdString());
}

}  // namespace tavrel::app::ui
