// GaugePosition: in integers, so that a half is exactly a half.
#include "updater/GaugePosition.h"

#include <algorithm>

namespace tavrel::updater {

std::optional<int> GaugePosition(int64_t done, int64_t total) {
  if (total <= 0) return std::nullopt;
  done = std::clamp<int64_t>(done, 0, total);
  using Wide = unsigned __int128;  // done * 100 and twice the rest never overflow
  Wide scaled = static_cast<Wide>(done) * 100;
  Wide whole = static_cast<Wide>(total);
  auto quotient = static_cast<int64_t>(scaled / whole);
  Wide twice_rest = (scaled % whole) * 2;
  if (twice_rest > whole || (twice_rest == whole && quotient % 2 == 1)) ++quotient;
  return static_cast<int>(std::min<int64_t>(quotient, 100));
}

}  // namespace tavrel::updater
