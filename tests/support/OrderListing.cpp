// OrderListing: a line-by-line reader of the fixtures' order listings.
#include "support/OrderListing.h"

#include <fstream>
#include <sstream>

namespace tavrel::testing {

// A "TAG" line sets the tag that later record lines go to. Record lines before any TAG line go
// under the empty name, blank lines are skipped, and only a second word of exactly "D" marks a
// deletion. A file that cannot be opened yields an empty map. std::stoul throws on a first word
// that is not a number.
std::map<std::string, std::vector<uint32_t>> ReadOrderListing(const std::string& path, bool live_only) {
  std::map<std::string, std::vector<uint32_t>> orders;
  std::ifstream in(path);
  std::string line;
  std::string tag;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    std::string second;
    words >> first >> second;
    if (first == "TAG") {
      tag = second;
    } else if (!first.empty() && !(live_only && second == "D")) {
      orders[tag].push_back(static_cast<uint32_t>(std::stoul(first)));
    }
  }
  return orders;
}

}  // namespace tavrel::testing
