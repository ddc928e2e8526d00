// OrderListing: the tag orders that come with the foreign index fixtures.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tavrel::testing {

// Reads a listing of lines "TAG name expression" followed by one line per key
// in tag order: the record number, then "D" when the record is deleted.
// Returns tag name → record numbers in order; `live_only` leaves out the
// deleted ones, as the handles do.
std::map<std::string, std::vector<uint32_t>> ReadOrderListing(const std::string& path, bool live_only);

}  // namespace tavrel::testing
