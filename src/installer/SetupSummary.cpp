/*
 * Builds the "Copying" page summary as ten lines, filling four, and formats the free bytes with
 * commas through WithThousands.
 */
#include "installer/SetupSummary.h"

namespace tavrel::installer {

std::string WithThousands(uint64_t value) {
  std::string digits = std::to_string(value);
  // Inserts from the right: for 1234567 a comma goes in at 4, then at 1, giving 1,234,567. Values
  // under 1000 stay unchanged.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

std::vector<std::string> SummaryLines(std::string_view installation_dir, uint64_t free_bytes) {
  std::vector<std::string> lines(10);
  lines[0] = "설치 종류 : 전체 설치 프로그램";
  lines[2] = "설치 폴더 : " + std::string(installation_dir);
  lines[4] = "필요한 디스크공간 : 7,152,193 바이트";
  lines[6] = "사용가능한 디스트 공간 : " + WithThousands(free_bytes) + " 바이트";
  return lines;
}

}  // namespace tavrel::installer
