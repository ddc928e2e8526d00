// GaugePosition: where the download gauge stands for a progress report.
#pragma once

#include <cstdint>
#include <optional>

namespace tavrel::updater {

// `done` times 100 divided by `total`, rounded to the nearest whole number
// with halves to the even one (512 of 1024 → 50; 1 of 8 → 12; 3 of 8 → 38),
// held within 0..100. Nothing when `total` is 0 or less: the progress label is
// emptied and the gauge left as it was.
std::optional<int> GaugePosition(int64_t done, int64_t total);

}  // namespace tavrel::updater
