// Draw: the random choices of the estimate generator, taken from the raw
// output of std::mt19937 only — its sequence is fixed by the standard, the
// library's distributions are not — so one seed gives one project everywhere.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace tavrel::bench {

class Draw {
 public:
  explicit Draw(uint32_t seed) : engine_(seed) {}

  // In [0, 1).
  double Unit() { return engine_() / 4294967296.0; }
  bool Chance(double probability) { return Unit() < probability; }
  size_t Below(size_t n) { return n == 0 ? 0 : engine_() % n; }
  int Whole(int low, int high) { return low + static_cast<int>(Below(static_cast<size_t>(high - low + 1))); }
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  // Spread over several orders of magnitude, as prices are.
  double LogBetween(double low, double high) { return low * std::pow(high / low, Unit()); }
  // An index below n where the first entries come up far more often than the
  // last (the commonest materials, the standard analyses): u^power.
  size_t Skewed(size_t n, int power) {
    double u = Unit();
    double v = u;
    for (int k = 1; k < power; ++k) v *= u;
    return std::min(n - 1, static_cast<size_t>(static_cast<double>(n) * v));
  }
  template <typename T>
  const T& Of(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  std::mt19937 engine_;
};

// A number as a quantity text: at most `places` decimals, no trailing zeros.
inline std::string QuantityText(double value, int places) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  std::string quantity = text;
  if (quantity.find('.') != std::string::npos) {
    while (quantity.back() == '0') quantity.pop_back();
    if (quantity.back() == '.') quantity.pop_back();
  }
  return quantity;
}

}  // namespace tavrel::bench
