// The desktop benchmarks' main: the registered benchmarks run inside a
// QApplication on the offscreen platform.
#pragma once

#include <functional>

namespace tavrel::bench {

// Runs the benchmarks named on the command line; `before_exit` runs after
// them while the application still exists (windows must go before it does).
int RunOffscreenBenchmarks(int argc, char** argv, const std::function<void()>& before_exit);

}  // namespace tavrel::bench
