/*
 * Times the longest gap between paints while a command runs. The constructor hooks an event filter
 * on the whole application, and each paint during a watch closes a gap. Stop counts the final
 * stretch, and longest keeps the maximum across watches.
 */
#include "FrameWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace tavrel::bench {

FrameWatch::FrameWatch() { QCoreApplication::instance()->installEventFilter(this); }

FrameWatch::~FrameWatch() {
  // The application may already be gone when this is destroyed.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void FrameWatch::Start() {
  watching_ = true;
  last_ = Clock::now();
}

void FrameWatch::Stop() {
  Frame();
  watching_ = false;
}

double FrameWatch::longest() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

void FrameWatch::Frame() {
  if (!watching_) return;
  Clock::time_point now = Clock::now();
  longest_ = std::max(longest_, now - last_);
  last_ = now;
}

bool FrameWatch::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Paint) Frame();
  // Returning false lets the paint reach its widget.
  return false;
}

}  // namespace tavrel::bench
