// CodeSequence: digits wrap and carry; a letter past Z becomes 0 and carries,
// a letter below A becomes 0 without a borrow.
#include "data/CodeSequence.h"

namespace tavrel::data {

std::string NextCode(std::string_view code, int fixed, int step, Interaction& interaction) {
  std::string next(code);
  int position = static_cast<int>(next.size()) - 1;
  bool carry = true;
  while (carry) {
    if (position < fixed || position < 0) {
      interaction.ShowMessage(std::string(code) + "\r\r" + Cp949Text("더이상 코드를 생성할 수 없습니다."),
                              "", Icon::kInformation);
      return {};
    }
    char& c = next[static_cast<size_t>(position)];
    carry = false;
    if (c >= '0' && c <= '9') {
      int digit = c - '0' + step;
      if (digit > 9) digit = 0, carry = true;
      if (digit < 0) digit = 9, carry = true;
      c = static_cast<char>('0' + digit);
    } else if (c >= 'A' && c <= 'Z') {
      int letter = c - 'A' + step;
      if (letter > 25) {
        c = '0';
        carry = true;
      } else if (letter < 0) {
        c = '0';
      } else {
        c = static_cast<char>('A' + letter);
      }
    } else {
      // Another character stays and passes the carry on.
      carry = true;
    }
    --position;
  }
  return next;
}

}  // namespace tavrel::data
