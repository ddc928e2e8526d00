// Tests of the progress panel: an opaque panel over whatever lies beneath
// it, repainted while the work that reports into it runs.
#include "views/ui/ProgressPanel.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QtTest>

#include "data/Interaction.h"

namespace {

// Stands for the grids beneath the panel: pure red wherever it paints.
class RedArea : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

int PixelsOf(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == colour;
  }
  return count;
}

// Keeps the text a label had each time it was painted.
class PaintedTexts : public QObject {
 public:
  explicit PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
  const QStringList& texts() const { return texts_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == label_ && event->type() == QEvent::Paint) texts_.append(label_->text());
    return false;
  }

 private:
  QLabel* label_;
  QStringList texts_;
};

}  // namespace

class ProgressPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void ThePanelHidesWhatLiesBeneathIt() {
    QWidget window;
    window.resize(900, 600);
    auto* below = new RedArea(&window);
    below->setGeometry(window.rect());
    auto* panel = new tavrel::views::ui::ProgressPanel(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    tavrel::data::ProgressTarget& progress = *panel;
    progress.Show();
    progress.SetLabel(tavrel::data::Cp949Text("전체내역 재계산 중입니다."));
    progress.SetMaximum(10);
    progress.SetPosition(5);
    QVERIFY(panel->isVisible());
    // Centred over the window.
    QCOMPARE(panel->geometry().center(), window.rect().center());
    // Neither the grids beneath nor nothing at all: the panel's own face
    // around its texts and bar.
    QImage shown = window.grab().toImage();
    QRect area = panel->geometry();
    QCOMPARE(PixelsOf(shown, area, Qt::red), 0);
    int face = PixelsOf(shown, area, panel->palette().color(QPalette::Window));
    QVERIFY2(face > area.width() * area.height() / 2, qPrintable(QString::number(face)));
    QCOMPARE(panel->findChild<QLabel*>("Label_ProgressCapion")->text(), QStringLiteral("전체내역 재계산 중입니다."));
    QCOMPARE(panel->findChild<QProgressBar*>("ProgressBar1")->value(), 5);
    progress.Hide();
    QVERIFY(!panel->isVisible());
  }

  // A command that steps and names every record it passes: what comes
  // faster than a frame is not all painted, but what the work reports after
  // a frame's pause is, and a new stage shows its caption at once.
  void PaintsTheLatestAtMostOnceAFrame() {
    QWidget window;
    window.resize(900, 600);
    auto* panel = new tavrel::views::ui::ProgressPanel(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintedTexts painted(panel->findChild<QLabel*>("Label_ProgressCapion"));
    auto* bar = panel->findChild<QProgressBar*>("ProgressBar1");
    tavrel::data::ProgressTarget& progress = *panel;
    constexpr int kRecords = 5000;
    progress.Show();
    progress.SetLabel("first stage");
    progress.SetMaximum(kRecords);
    progress.SetPosition(0);
    QCOMPARE(painted.texts().last(), QStringLiteral("first stage"));
    for (int record = 1; record <= kRecords; ++record) {
      progress.Step();
      progress.SetLabel(std::to_string(record));
    }
    QVERIFY2(painted.texts().size() < kRecords / 10, qPrintable(QString::number(painted.texts().size())));
    // The work pauses longer than a frame, then reports again.
    QTest::qSleep(100);
    progress.SetLabel("last record");
    QCOMPARE(painted.texts().last(), QStringLiteral("last record"));
    QCOMPARE(bar->value(), kRecords);

    progress.Show();
    progress.SetLabel("second stage");
    progress.SetMaximum(10);
    progress.SetPosition(0);
    QCOMPARE(painted.texts().last(), QStringLiteral("second stage"));
    QCOMPARE(bar->value(), 0);
    QTest::qSleep(100);
    progress.Step();
    QCOMPARE(bar->value(), 1);
  }
};

QTEST_MAIN(ProgressPanelTest)
#include "ProgressPanelTest.moc"
