/*
 * Maps the six procurement category names to their two-digit codes and back by a linear search of
 * one static table. Both directions trim blanks from their argument before comparing.
 */
#include "textio/ProcurementCodes.h"

#include <array>
#include <utility>

#include "data/Interaction.h"
#include "textio/TextColumns.h"
#include "xbase/Blanks.h"

namespace tavrel::textio {

namespace {

// Built once on first use; the names are held in code page 949, so the argument must be in that
// encoding to match.
const std::array<std::pair<std::string, std::string>, 6>& Table() {
  static const std::array<std::pair<std::string, std::string>, 6> table = {{
      {"01", data::Cp949Text("건축")},
      {"02", data::Cp949Text("토목")},
      {"03", data::Cp949Text("설비")},
      {"04", data::Cp949Text("전기")},
      {"05", data::Cp949Text("통신")},
      {"06", data::Cp949Text("조경")},
  }};
  return table;
}

}  // namespace

std::string ProcurementCode(std::string_view name) {
  for (const auto& [code, known] : Table()) {
    if (xbase::TrimBlanks(name) == known) return code;
  }
  // An unmatched name, the empty one too, falls back to the first category.
  return "01";
}

std::string ProcurementName(std::string_view code) {
  for (const auto& [known, name] : Table()) {
    if (xbase::TrimBlanks(code) == known) return name;
  }
  return "";
}

}  // namespace tavrel::textio
