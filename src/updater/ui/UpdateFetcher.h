// UpdateFetcher: downloads the update folder's version file and update file
// over HTTPS into a private directory and checks the file against the
// version file's size and SHA-256.
#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "updater/UpdateManifest.h"

class QNetworkReply;

namespace tavrel::updater::ui {

class UpdateFetcher : public QObject {
  Q_OBJECT

 public:
  explicit UpdateFetcher(QObject* parent = nullptr);
  ~UpdateFetcher() override;

  // Starts fetching from `folder` (an https:// address ending in "/"). The
  // signals below follow; Finished comes exactly once.
  void Fetch(const QString& folder);

  // The checked update file, made executable by its owner alone, in a
  // directory only this user can enter; empty until Finished(true).
  QString UpdateFile() const { return update_file_; }
  // Hands the private directory over: it is no longer removed with this
  // object (the started installer still runs from it until it has read its
  // file; see RemoveUpdateFile).
  void Keep();

  // The certificate checks stay as the system's; the tests' loopback server
  // is trusted through the default configuration, never by ignoring errors.

 signals:
  void Started();
  void Progress(qint64 done, qint64 total);
  void Stopped();
  // ok: UpdateFile() is ready; otherwise `reason` says why in Korean.
  void Finished(bool ok, const QString& reason);

 private:
  QNetworkReply* Get(const QString& address);
  void OnVersionFileDone();
  void StartUpdateFile();
  void OnUpdateData();
  void OnUpdateFileDone();
  void Fail(const QString& reason);
  QString ReasonOf(QNetworkReply* reply) const;

  QNetworkAccessManager network_;
  QString folder_;
  std::unique_ptr<QTemporaryDir> directory_;
  QPointer<QNetworkReply> reply_;
  UpdateManifest manifest_;
  QFile file_;
  QCryptographicHash hash_{QCryptographicHash::Sha256};
  qint64 received_ = 0;
  bool too_long_ = false;
  QString update_file_;
  bool finished_ = false;
};

// Removes the update file and its private directory, once the installer
// started from it has been given its own copy of what it needs.
void RemoveUpdateFile(const QString& update_file);

}  // namespace tavrel::updater::ui
