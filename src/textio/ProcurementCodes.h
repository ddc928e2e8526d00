// ProcurementCodes: the two-digit procurement category of a text project and
// the name the project settings keep for it (code page 949).
#pragma once

#include <string>
#include <string_view>

namespace tavrel::textio {

// "01" .. "06" for the six names; "01" for any other name, an empty one too.
std::string ProcurementCode(std::string_view name);

// The name of a code, or the empty text for a code outside the table.
std::string ProcurementName(std::string_view code);

}  // namespace tavrel::textio
