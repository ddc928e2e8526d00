// WarningRecorder: the warnings Qt prints while it lives, for the tests of
// faults that show nowhere else (a grid handed an editor it does not know
// only complains on standard error).
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace tavrel::testing {

class WarningRecorder {
 public:
  WarningRecorder() {
    warnings().clear();
    previous_ = qInstallMessageHandler(&WarningRecorder::Record);
  }
  ~WarningRecorder() { qInstallMessageHandler(previous_); }
  WarningRecorder(const WarningRecorder&) = delete;
  WarningRecorder& operator=(const WarningRecorder&) = delete;

  static QStringList& warnings() {
    static QStringList recorded;
    return recorded;
  }

 private:
  static void Record(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg || type == QtCriticalMsg) warnings() << text;
  }

  QtMessageHandler previous_;
};

}  // namespace tavrel::testing
