// SetupSummary: the installation summary of the "Copying" page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::installer {

// The bytes the installation needs at least: setup stops at once when the
// installation folder's file system has fewer free.
inline constexpr uint64_t kLeastFreeBytes = 15'728'640;

// Ten lines (UTF-8): line 1 the kind of installation, line 3 the folder,
// line 5 the space needed, line 7 the space free; the others empty.
std::vector<std::string> SummaryLines(std::string_view installation_dir, uint64_t free_bytes);

// 1234567 → "1,234,567".
std::string WithThousands(uint64_t value);

}  // namespace tavrel::installer
