// Tests of tavdown's window and download against a loopback HTTPS server
// with a certificate made for the test and trusted by this test alone: a
// good update is checked and started; a wrong checksum, a download cut
// short and a redirect to plain HTTP are reported and start nothing.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

#include "updater/ui/DownLoadForm.h"
#include "updater/ui/DownloadRun.h"

using tavrel::updater::ui::DownLoadForm;
using tavrel::updater::ui::DownloadRun;

namespace {

// Reads the literal's bytes as UTF-8, the encoding the Korean texts below are compared in.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// One answer of the server.
struct Answer {
  // Bytes of a 200 answer; the Content-Length header always states this full size, even when fewer
  // bytes are sent.
  QByteArray body{};
  QByteArray location{};  // a redirect when not empty
  qsizetype sent = -1;    // bytes of the body actually sent before closing (-1: all)
};

// HTTP/1.1 over TLS on 127.0.0.1, one request per connection.
class LoopbackServer : public QObject {
 public:
  // Listens with the test's own certificate and key and asks clients for no certificate. Port 0
  // lets the system pick a free port, which port() and Folder() read back afterwards. Returns
  // false when listening fails.
  bool Start(const QSslCertificate& certificate, const QSslKey& key) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(configuration);
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, &LoopbackServer::Accept);
    return server_.listen(QHostAddress::LocalHost, 0);
  }
  QString Folder() const {
    return QStringLiteral("https://127.0.0.1:%1/TavrelUpdate/").arg(server_.serverPort());
  }
  quint16 port() const { return server_.serverPort(); }
  // Keyed by the path exactly as it appears in the request line, e.g.
  // "/TavrelUpdate/UpDateInfo.INI"; a path with no entry gets a 404.
  std::map<QByteArray, Answer> answers;  // by path
  // Counts requests whose headers were read in full, so a test can show that a URL was never asked
  // for.
  int requests = 0;

 private:
  // Takes every pending connection and gives each its own buffer, which collects reads until the
  // headers end. The path is then answered, any request body is ignored, and each socket deletes
  // itself once disconnected.
  void Accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      auto* buffer = new QByteArray;
      connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Headers may arrive over several reads, so nothing is answered before the blank line that
        // ends them.
        if (!buffer->contains("\r\n\r\n")) return;
        // The second space-separated word of the request line, e.g. "GET /TavrelUpdate/x HTTP/1.1"
        // gives "/TavrelUpdate/x"; a malformed line gives an empty path, which has no answer and
        // gets a 404.
        QByteArray path = buffer->split(' ').value(1);
        delete buffer;
        ++requests;
        Reply(socket, path);
      });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }
  // Answers 404 for an unknown path, 302 when the answer has a location, and 200 with the body
  // otherwise. Every answer says Connection: close and the socket is then closed, so each
  // connection carries exactly one request.
  void Reply(QTcpSocket* socket, const QByteArray& path) {
    auto found = answers.find(path);
    if (found == answers.end()) {
      socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (!found->second.location.isEmpty()) {
      socket->write("HTTP/1.1 302 Found\r\nLocation: " + found->second.location +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else {
      const Answer& answer = found->second;
      socket->write(
          "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
          QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n");
      // With sent = 10 and a 40-byte body, the header promises 40 bytes but only 10 are written,
      // so the client sees the connection end early.
      socket->write(answer.sent < 0 ? answer.body : answer.body.left(answer.sent));
    }
    // Bytes still waiting to be written are flushed before the connection closes.
    socket->disconnectFromHost();
  }

  QSslServer server_;
};

}  // namespace

// QtTest runs the private slots in declaration order, and initTestCase prepares the environment,
// certificate and server once for all of them.
class UpdateDownloadTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void formShowsTheBandAndTheGaugeRule();
  void aGoodUpdateIsCheckedThenStarted();
  void aWrongChecksumStartsNothing();
  void aDownloadCutShortStartsNothing();
  void aRedirectToPlainHttpIsRefused();
  void aFolderWithoutHttpsIsNotAsked();
  void aFolderWithoutItsFilesIsNamed();
  void theProgramEndsSilentlyWithoutItsArgument();

 private:
  // Serves `update` with a version file naming `named` as its content.
  void Serve(const QByteArray& update, const QByteArray& named);
  // Runs one download; true when the update was started.
  bool Run(const QString& folder, QString* label = nullptr, int* gauge = nullptr);
  // The served script writes the file named by TAVDOWN_TEST_MARKER, so the file exists only once
  // an update has run; Run removes it first.
  bool Started() const { return QFile::exists(marker_); }
  // TMPDIR points at temp_, so any file or folder the downloader leaves behind shows up here.
  bool TempIsEmpty() const {
    return QDir(temp_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty();
  }

  QTemporaryDir work_;
  QTemporaryDir temp_;
  QString marker_;
  LoopbackServer server_;
};

void UpdateDownloadTest::initTestCase() {
  QVERIFY(work_.isValid() && temp_.isValid());
  // Downloads go to this run's own temporary folder, so what is left there
  // can be checked.
  qputenv("TMPDIR", temp_.path().toUtf8());
  // The marker lives in work_, not in temp_, so it never counts as something left behind by the
  // download.
  marker_ = work_.filePath(QStringLiteral("started"));
  qputenv("TAVDOWN_TEST_MARKER", marker_.toUtf8());
  QString key = work_.filePath(QStringLiteral("key.pem"));
  QString certificate = work_.filePath(QStringLiteral("certificate.pem"));
  QProcess openssl;
  openssl.start(
      QStringLiteral("openssl"),
      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
       QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
       QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
  // Allows openssl up to 20 s; on failure the test message is openssl's standard error.
  QVERIFY2(openssl.waitForFinished(20000) && openssl.exitCode() == 0,
           openssl.readAllStandardError().constData());
  QFile key_file(key);
  QFile certificate_file(certificate);
  QVERIFY(key_file.open(QIODevice::ReadOnly) && certificate_file.open(QIODevice::ReadOnly));
  // Read in the default PEM format as an elliptic-curve key, matching -newkey ec.
  QSslKey private_key(key_file.readAll(), QSsl::Ec);
  QSslCertificate own(certificate_file.readAll());
  QVERIFY(!private_key.isNull() && !own.isNull());
  // Trusted by this test process alone, through the default configuration:
  // the downloader checks certificates as it always does.
  QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
  // setCaCertificates replaces the whole list, so the test's certificate becomes the only trusted
  // root in this process.
  trusted.setCaCertificates({own});
  // The default configuration applies to sockets created afterwards, so this must happen before
  // any download runs.
  QSslConfiguration::setDefaultConfiguration(trusted);
  QVERIFY(server_.Start(own, private_key));
}

// The version file promises the size and lowercase hex SHA-256 of `named`, while the run file
// serves `update`. Passing different values creates a mismatch, e.g. "#!/bin/sh\n" promises 10
// bytes while a longer script arrives.
void UpdateDownloadTest::Serve(const QByteArray& update, const QByteArray& named) {
  QByteArray sha = QCryptographicHash::hash(named, QCryptographicHash::Sha256).toHex();
  // Clears the answers left by earlier tests, including redirects and shortened sends.
  server_.answers.clear();
  server_.answers["/TavrelUpdate/UpDateInfo.INI"] = {
      "[Info]\r\nver=9.9\r\nsize=" + QByteArray::number(named.size()) + "\r\nsha256=" + sha +
      "\r\n"};
  // Only the body is set, so there is no redirect and sent stays -1, meaning the whole body.
  server_.answers["/TavrelUpdate/TavrelUpdate.run"] = {update};
}

// Each call builds a fresh window and run and removes the marker, so Started reflects this run
// alone. Problems are only logged with qWarning; the caller's own checks decide the outcome. After
// a start it also waits for the update to end, so temp_ can be checked afterwards.
bool UpdateDownloadTest::Run(const QString& folder, QString* label, int* gauge) {
  QFile::remove(marker_);
  DownLoadForm form;
  form.show();
  auto run = std::make_unique<DownloadRun>(form, folder);
  QSignalSpy done(run.get(), &DownloadRun::Done);
  QSignalSpy ended(run.get(), &DownloadRun::UpdateEnded);
  run->Start();
  // Done may already have been emitted inside Start, e.g. when a folder is refused before any
  // request; waiting then would only time out.
  if (done.isEmpty() && !done.wait(15000)) qWarning("the download did not end");
  // The first emission's first argument tells whether the update was started.
  bool started = !done.isEmpty() && done.first().first().toBool();
  if (started) {
    if (form.isVisible()) qWarning("the window stays while the update runs");
    if (!ended.wait(15000)) qWarning("the update did not end");
  }
  if (label) *label = form.findChild<QLabel*>(QStringLiteral("ProgressLabel"))->text();
  if (gauge) *gauge = form.findChild<QProgressBar*>(QStringLiteral("Gauge1"))->value();
  return started;
}

void UpdateDownloadTest::formShowsTheBandAndTheGaugeRule() {
  DownLoadForm form;
  QCOMPARE(form.objectName(), QStringLiteral("TTav_DownLoadForm"));
  QCOMPARE(form.windowTitle(), Utf8("다운로드"));
  QCOMPARE(form.size(), QSize(555, 304));
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label14"))->text(), Utf8("다운로드중..."));
  QVERIFY(form.findChild<QLabel*>(QStringLiteral("Label14"))->font().bold());
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label15"))->text(),
           Utf8("설치프로그램을 다운받는 동안 잠시 기다려 주십시요."));
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Image4"))->size(), QSize(64, 64));
  auto* label = form.findChild<QLabel*>(QStringLiteral("ProgressLabel"));
  auto* gauge = form.findChild<QProgressBar*>(QStringLiteral("Gauge1"));
  QVERIFY(!gauge->isTextVisible());
  form.ShowStarted();
  QCOMPARE(gauge->value(), 0);
  // 512 of 1024 gives 50; 1 of 8 is 12.5, which rounds half to even and gives 12.
  form.ShowProgress(512, 1024);
  QCOMPARE(gauge->value(), 50);
  form.ShowProgress(1, 8);
  QCOMPARE(gauge->value(), 12);
  // Progress with a known total leaves the label's starting text unchanged.
  QCOMPARE(label->text(), Utf8("ProgressLabel"));
  // A total of 0 empties the label and leaves the gauge at its last value, 12.
  form.ShowProgress(700, 0);
  QCOMPARE(label->text(), QString());
  QCOMPARE(gauge->value(), 12);
  form.ShowFinished();
  QCOMPARE(label->text(), Utf8("다운로드 완료"));
}

// The served script is the one promised, so size and checksum both match, and running it writes
// the marker.
void UpdateDownloadTest::aGoodUpdateIsCheckedThenStarted() {
  QByteArray script = "#!/bin/sh\necho started > \"$TAVDOWN_TEST_MARKER\"\n";
  Serve(script, script);
  QString label;
  int gauge = -1;
  QVERIFY(Run(server_.Folder(), &label, &gauge));
  QCOMPARE(label, Utf8("다운로드 완료"));
  QCOMPARE(gauge, 100);
  QVERIFY(Started());
  QVERIFY2(TempIsEmpty(), "the update's file and folder go once it has ended");
}

void UpdateDownloadTest::aWrongChecksumStartsNothing() {
  QByteArray script = "#!/bin/sh\necho started > \"$TAVDOWN_TEST_MARKER\"\n";
  // Ten bytes are promised while the longer script arrives, so the size check fails first.
  Serve(script, "#!/bin/sh\n");  // promised shorter than what comes
  QString label;
  QVERIFY(!Run(server_.Folder(), &label));
  QCOMPARE(label, Utf8("다운로드 실패: 받은 파일의 크기가 맞지 않습니다."));
  // "started" and "altered" both have seven letters, so the size matches and only the checksum
  // differs.
  Serve(script, QByteArray(script).replace("started", "altered"));  // same size, other bytes
  QVERIFY(!Run(server_.Folder(), &label));
  QCOMPARE(label, Utf8("다운로드 실패: 받은 파일의 검사값(SHA-256)이 맞지 않습니다."));
  // Gives a wrongly started script 200 ms to write the marker before its absence is checked.
  QTest::qWait(200);
  QVERIFY(!Started());
  QVERIFY(TempIsEmpty());
}

void UpdateDownloadTest::aDownloadCutShortStartsNothing() {
  // Padded with 64 KiB so that cutting the body in half stops the transfer well inside it; the
  // header still promises the full size.
  QByteArray script =
      "#!/bin/sh\necho started > \"$TAVDOWN_TEST_MARKER\"\n" + QByteArray(64 * 1024, '#') + "\n";
  Serve(script, script);
  server_.answers["/TavrelUpdate/TavrelUpdate.run"].sent = script.size() / 2;
  QString label;
  QVERIFY(!Run(server_.Folder(), &label));
  // Only the start is compared, since the label may add detail after the message.
  QVERIFY2(label.startsWith(Utf8("다운로드 실패: 다운로드가 중간에 끊겼습니다.")),
           qPrintable(label));
  QTest::qWait(200);
  QVERIFY(!Started());
  QVERIFY(TempIsEmpty());
}

void UpdateDownloadTest::aRedirectToPlainHttpIsRefused() {
  QByteArray script = "#!/bin/sh\necho started > \"$TAVDOWN_TEST_MARKER\"\n";
  Serve(script, script);
  // The same server and port over plain HTTP, so the only thing refused is the scheme.
  QByteArray plain =
      "http://127.0.0.1:" + QByteArray::number(server_.port()) + "/plain/TavrelUpdate.run";
  // An empty body with a location makes Reply send a 302 for the run file.
  server_.answers["/TavrelUpdate/TavrelUpdate.run"] = {{}, plain};
  QString label;
  QVERIFY(!Run(server_.Folder(), &label));
  QCOMPARE(label, Utf8("다운로드 실패: 보안 연결(HTTPS)이 아닌 주소로 넘겨졌습니다."));
  // Now the version file redirects too, so the refusal comes at the first request.
  server_.answers["/TavrelUpdate/UpDateInfo.INI"] = {{}, plain};
  QVERIFY(!Run(server_.Folder(), &label));
  QCOMPARE(label, Utf8("다운로드 실패: 보안 연결(HTTPS)이 아닌 주소로 넘겨졌습니다."));
  QTest::qWait(200);
  QVERIFY(!Started());
}

void UpdateDownloadTest::aFolderWithoutHttpsIsNotAsked() {
  int before = server_.requests;
  QString label;
  // Refused before connecting, which the unchanged request count below shows.
  QVERIFY(!Run(QStringLiteral("http://127.0.0.1:%1/TavrelUpdate/").arg(server_.port()), &label));
  QVERIFY2(label.startsWith(Utf8("다운로드 실패: 보안 연결(HTTPS) 주소가 아닙니다")),
           qPrintable(label));
  QCOMPARE(server_.requests, before);
}

// In turn: no version file, no run file, then a version file without a size; each message names
// what is missing.
void UpdateDownloadTest::aFolderWithoutItsFilesIsNamed() {
  server_.answers.clear();
  QString label;
  QVERIFY(!Run(server_.Folder(), &label));
  QCOMPARE(label, Utf8("다운로드 실패: 서버에 파일이 없습니다: UpDateInfo.INI"));
  QByteArray script = "#!/bin/sh\n";
  Serve(script, script);
  server_.answers.erase("/TavrelUpdate/TavrelUpdate.run");
  QVERIFY(!Run(server_.Folder(), &label));
  QCOMPARE(label, Utf8("다운로드 실패: 서버에 파일이 없습니다: TavrelUpdate.run"));
  // Only the version is given, so there is no size, which is reported before any run file is asked
  // for.
  server_.answers["/TavrelUpdate/UpDateInfo.INI"] = {"[Info]\r\nver=9.9\r\n"};
  QVERIFY(!Run(server_.Folder(), &label));
  QCOMPARE(label, Utf8("다운로드 실패: 업데이트 정보에 파일 크기가 없습니다."));
  QVERIFY(!Started());
  QVERIFY(TempIsEmpty());
}

void UpdateDownloadTest::theProgramEndsSilentlyWithoutItsArgument() {
  // TAVREL_STAGE_DIR names the folder of the built program. It is run with no argument and with a
  // folder other than the update's, and each time it must end normally with code 0 within 10 s and
  // print nothing.
  QString program = QStringLiteral(TAVREL_STAGE_DIR "/tavdown");
  for (const QStringList& arguments :
       {QStringList{}, QStringList{QStringLiteral("https://127.0.0.1/other/")}}) {
    QProcess tavdown;
    tavdown.start(program, arguments);
    QVERIFY(tavdown.waitForFinished(10000));
    QCOMPARE(tavdown.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavdown.exitCode(), 0);
    QCOMPARE(tavdown.readAllStandardOutput(), QByteArray());
  }
}

// Creates the application object the widgets need; the .moc include is required because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(UpdateDownloadTest)
#include "UpdateDownloadTest.moc"
