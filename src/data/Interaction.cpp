// Interaction: the shared helpers of the port.
#include "data/Interaction.h"

#include "xbase/Cp949.h"

namespace tavrel::data {

std::string Cp949Text(std::string_view utf8) { return Utf8ToCp949(utf8); }

}  // namespace tavrel::data
