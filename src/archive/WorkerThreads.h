// WorkerThreads: runs one loop on the calling thread and on a helper thread
// for the length of one archive call, so that both cores work on it while
// the caller alone talks to the host (progress and messages).
#pragma once

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

namespace tavrel::archive {

// Calls `loop(true)` on the calling thread and `loop(false)` on one helper
// thread when the machine has more than one core, and returns when both
// have returned. When no thread can be started the caller does all the work.
inline void RunOnWorkers(const std::function<void(bool caller)>& loop) {
  std::thread helper;
  if (std::thread::hardware_concurrency() > 1) {
    try {
      helper = std::thread(loop, false);
    } catch (const std::system_error&) {
      // No thread to be had: the caller's loop does every task alone.
    }
  }
  loop(true);
  if (helper.joinable()) helper.join();
}

}  // namespace tavrel::archive
