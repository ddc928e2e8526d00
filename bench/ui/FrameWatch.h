// FrameWatch: how long the program showed nothing new while a command ran.
// Every paint of any widget is a frame; the longest stretch between the
// command's start, its frames and its end is the longest the window looked
// frozen to the user.
#pragma once

#include <QObject>
#include <chrono>

namespace tavrel::bench {

class FrameWatch final : public QObject {
 public:
  // Watches the application's events while it exists.
  FrameWatch();
  ~FrameWatch() override;
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

  void Start();
  // Ends a watch begun by Start.
  void Stop();
  // The longest stretch without a frame in any watch so far, in milliseconds.
  double longest() const;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Clock = std::chrono::steady_clock;
  void Frame();

  bool watching_ = false;
  Clock::time_point last_;
  Clock::duration longest_{};
};

}  // namespace tavrel::bench
