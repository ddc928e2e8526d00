// CodeSequence: the next or previous code of a sequence of codes.
#pragma once

#include <string>
#include <string_view>

#include "data/Interaction.h"

namespace tavrel::data {

// Steps `code` by `step` (+1 or -1) from its last character leftwards, never
// touching its first `fixed` characters; digits run 0..9 and letters A..Z,
// other characters stay. A carry that would reach the fixed part shows
// code + "\r\r더이상 코드를 생성할 수 없습니다." and gives the empty text.
std::string NextCode(std::string_view code, int fixed, int step, Interaction& interaction);

}  // namespace tavrel::data
