#include "OffscreenBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace tavrel::bench {
namespace {

// The offscreen platform warns each time a top-level window's size hints
// change, which a heading's new text does on every move; on a desktop that
// is no event worth a line.
void DropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("propagateSizeHints"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int RunOffscreenBenchmarks(int argc, char** argv, const std::function<void()>& before_exit) {
  // Before the application exists: it picks its platform when constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(DropSizeHintWarnings);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  before_exit();
  return 0;
}

}  // namespace tavrel::bench
