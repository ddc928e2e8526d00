// UpdateFetcher: two requests in turn, the second streamed to disk and hashed
// as it arrives, so a large update needs no memory of its size.
#include "updater/ui/UpdateFetcher.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tavrel::updater::ui {

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A version file is a few lines; anything longer is not one.
constexpr qint64 kVersionFileLimit = 64 * 1024;
// A server that sends nothing for this long has stopped.
constexpr int kTransferTimeoutMs = 30'000;

QString FromStatus(const Status& status) { return QString::fromStdString(status.message()); }

}  // namespace

UpdateFetcher::UpdateFetcher(QObject* parent) : QObject(parent) {
  // Every redirect must stay on HTTPS: a redirect to plain HTTP fails the
  // request with InsecureRedirectError.
  network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

UpdateFetcher::~UpdateFetcher() {
  if (reply_) reply_->abort();
}

void UpdateFetcher::Keep() {
  if (directory_) directory_->setAutoRemove(false);
}

QNetworkReply* UpdateFetcher::Get(const QString& address) {
  QNetworkRequest request{QUrl(address)};
  request.setTransferTimeout(kTransferTimeoutMs);
  // The file is checked byte for byte: no transparent decompression.
  request.setRawHeader("Accept-Encoding", "identity");
  reply_ = network_.get(request);
  return reply_;
}

void UpdateFetcher::Fetch(const QString& folder) {
  folder_ = folder;
  directory_ = std::make_unique<QTemporaryDir>(
      QDir(QDir::tempPath()).filePath(QStringLiteral("tavdown-XXXXXX")));
  if (!directory_->isValid()) {
    Fail(Utf8("임시 폴더를 만들 수 없습니다: ") + directory_->errorString());
    return;
  }
  QNetworkReply* reply = Get(folder_ + QString::fromLatin1(kVersionFile));
  reply->setReadBufferSize(kVersionFileLimit + 1);
  connect(reply, &QNetworkReply::finished, this, &UpdateFetcher::OnVersionFileDone);
}

QString UpdateFetcher::ReasonOf(QNetworkReply* reply) const {
  if (reply->error() == QNetworkReply::InsecureRedirectError) {
    return Utf8("보안 연결(HTTPS)이 아닌 주소로 넘겨졌습니다.");
  }
  if (reply->url().scheme() != QStringLiteral("https")) return Utf8("보안 연결(HTTPS)이 아닙니다.");
  switch (reply->error()) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
      return Utf8("서버의 응답이 없습니다.");
    case QNetworkReply::ConnectionRefusedError:
      return Utf8("서버에 연결할 수 없습니다.");
    case QNetworkReply::HostNotFoundError:
      return Utf8("서버를 찾을 수 없습니다: ") + reply->url().host();
    case QNetworkReply::SslHandshakeFailedError:
      return Utf8("서버의 인증서를 확인할 수 없습니다.");
    case QNetworkReply::ContentNotFoundError:
      return Utf8("서버에 파일이 없습니다: ") + reply->url().fileName();
    default:
      return Utf8("네트워크 오류: ") + reply->errorString();
  }
}

void UpdateFetcher::OnVersionFileDone() {
  QNetworkReply* reply = reply_;
  reply->deleteLater();
  if (reply->error() != QNetworkReply::NoError ||
      reply->url().scheme() != QStringLiteral("https")) {
    Fail(ReasonOf(reply));
    return;
  }
  QByteArray body = reply->read(kVersionFileLimit + 1);
  if (body.size() > kVersionFileLimit) {
    Fail(Utf8("업데이트 정보 파일이 너무 큽니다."));
    return;
  }
  QFile version(directory_->filePath(QString::fromLatin1(kVersionFile)));
  if (!version.open(QIODevice::WriteOnly) || version.write(body) != body.size()) {
    Fail(Utf8("임시 폴더에 쓸 수 없습니다."));
    return;
  }
  version.close();
  Result<UpdateManifest> manifest = ReadUpdateManifest(version.fileName().toStdString());
  if (!manifest.ok()) {
    Fail(FromStatus(manifest.status()));
    return;
  }
  manifest_ = *manifest;
  StartUpdateFile();
}

void UpdateFetcher::StartUpdateFile() {
  file_.setFileName(directory_->filePath(QString::fromLatin1(kUpdateFile)));
  // Owner only from the start: nobody else may read or replace it between
  // the check and the start.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    Fail(Utf8("임시 폴더에 쓸 수 없습니다."));
    return;
  }
  emit Started();
  QNetworkReply* reply = Get(folder_ + QString::fromLatin1(kUpdateFile));
  connect(reply, &QNetworkReply::readyRead, this, &UpdateFetcher::OnUpdateData);
  connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 done, qint64 total) {
    // A server that does not say the length: the promised size stands in.
    emit Progress(done, total < 0 ? static_cast<qint64>(manifest_.size) : total);
  });
  connect(reply, &QNetworkReply::finished, this, &UpdateFetcher::OnUpdateFileDone);
}

void UpdateFetcher::OnUpdateData() {
  QByteArray chunk = reply_->readAll();
  received_ += chunk.size();
  if (static_cast<quint64>(received_) > manifest_.size) {
    // More than promised is no update; stop taking it.
    too_long_ = true;
    reply_->abort();
    return;
  }
  hash_.addData(chunk);
  if (file_.write(chunk) != chunk.size()) {
    Fail(Utf8("임시 폴더에 쓸 수 없습니다: ") + file_.errorString());
    reply_->abort();
  }
}

void UpdateFetcher::OnUpdateFileDone() {
  QNetworkReply* reply = reply_;
  reply->deleteLater();
  if (finished_) return;
  if (!too_long_) OnUpdateData();  // whatever is still buffered
  emit Stopped();
  bool closed = file_.flush();
  file_.close();
  if (too_long_) {
    Fail(FromStatus(CheckUpdateFile(manifest_, static_cast<uint64_t>(received_), "")));
    return;
  }
  if (reply->error() != QNetworkReply::NoError ||
      reply->url().scheme() != QStringLiteral("https")) {
    // A transfer the server began and did not end; any other answer (no
    // such file, a refused redirect) says what it is itself.
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool cut_short = status == 200 && reply->error() != QNetworkReply::InsecureRedirectError &&
                     static_cast<quint64>(received_) < manifest_.size;
    Fail(cut_short ? FromStatus(CheckUpdateFile(manifest_, static_cast<uint64_t>(received_), ""))
                   : ReasonOf(reply));
    return;
  }
  Status checked = CheckUpdateFile(manifest_, static_cast<uint64_t>(received_),
                                   hash_.result().toHex().toStdString());
  if (!checked.ok()) {
    Fail(FromStatus(checked));
    return;
  }
  if (!closed || !file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner)) {
    Fail(Utf8("받은 파일을 실행할 수 있게 만들 수 없습니다."));
    return;
  }
  update_file_ = file_.fileName();
  finished_ = true;
  emit Finished(true, QString());
}

void UpdateFetcher::Fail(const QString& reason) {
  if (finished_) return;
  finished_ = true;
  if (file_.isOpen()) file_.close();
  if (!file_.fileName().isEmpty()) QFile::remove(file_.fileName());
  update_file_.clear();
  emit Finished(false, reason);
}

void RemoveUpdateFile(const QString& update_file) {
  QFileInfo info(update_file);
  QDir directory = info.absoluteDir();
  QFile::remove(update_file);
  QFile::remove(directory.filePath(QString::fromLatin1(kVersionFile)));
  directory.rmdir(directory.absolutePath());
}

}  // namespace tavrel::updater::ui
