// Tests of the readers that take a field straight from a record buffer,
// loading whole words across its edges: they must give exactly what the
// general readers give for the field's bytes, whatever the field holds and
// whatever lies around it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "xbase/Blanks.h"
#include "xbase/NumericText.h"
#include "xbase/RecordBuffer.h"

namespace tavrel::xbase {
namespace {

// Bytes that could fool a reader that looks past the field: digits, signs,
// points, blanks, NULs and the lead bytes of two-byte characters.
constexpr char kNeighbours[] = {'0', '9', '-', '.', ' ', '\0', '*', 'A', '\xB0', '\xFA', '\xFF'};

// The field placed in a record between random neighbours, as a table holds it.
struct PlacedField {
  RecordBuffer record;
  size_t offset = 0;

  PlacedField(const std::string& field, std::mt19937& random) {
    offset = random() % 3;
    record.Assign(offset + field.size() + random() % 3, ' ');
    for (size_t i = 0; i < record.size(); ++i) {
      record[i] = kNeighbours[random() % sizeof kNeighbours];
    }
    std::memcpy(record.data() + offset, field.data(), field.size());
  }
  const char* field() const { return record.data() + offset; }
};

// What numeric fields hold: right-aligned numbers as we write them, and what
// other writers and damage leave.
std::string NumericFieldText(size_t width, int decimals, std::mt19937& random) {
  std::string field(width, ' ');
  switch (random() % 8) {
    case 0:
    case 1:
    case 2: {  // as written, of any length that fits
      int digits = 1 + static_cast<int>(random() % 18);
      double value = std::floor(std::ldexp(static_cast<double>(random()), 32) + random()) /
                     std::pow(10.0, static_cast<int>(random() % 20));
      value = std::fmod(value, std::pow(10.0, digits));
      if (random() % 3 == 0) value = -value;
      if (!FormatNumericText(value, static_cast<int>(width), decimals, field.data()).ok()) {
        field.assign(width, '*');
      }
      return field;
    }
    case 3:  // blank, or NULs
      return std::string(width, random() % 2 ? ' ' : '\0');
    default: {  // any mix of the characters numbers are made of
      const char pieces[] = {' ', ' ', '\0', '-', '+', '.', 'e', '*', '0', '1', '5', '9', 'x'};
      for (char& c : field) c = pieces[random() % sizeof pieces];
      if (random() % 2 && decimals > 0 && width > static_cast<size_t>(decimals)) {
        field[width - static_cast<size_t>(decimals) - 1] = '.';  // the point in its place
      }
      return field;
    }
  }
}

TEST(FieldReaders, NumbersReadAsTheGeneralReaderReadsThem) {
  std::mt19937 random(7);
  for (int round = 0; round < 200'000; ++round) {
    size_t width = 1 + random() % 22;
    int decimals = static_cast<int>(random() % std::min<size_t>(width, 10));
    std::string text = NumericFieldText(width, decimals, random);
    PlacedField placed(text, random);
    double expected = ParseNumericText(text);
    double got = ParseNumericField(placed.field(), width, decimals);
    ASSERT_TRUE(got == expected && std::signbit(got) == std::signbit(expected))
        << "'" << text << "' as N(" << width << "," << decimals << "): " << got << " instead of "
        << expected;
  }
}

TEST(FieldReaders, TextsLoseTheSameTrailingBlanksAsTheGeneralTrim) {
  std::mt19937 random(11);
  const char pieces[] = {'A', '\xB0', '\xA1', ' ', '\0', '1'};
  for (int round = 0; round < 100'000; ++round) {
    size_t width = 1 + random() % 40;
    std::string text(width, ' ');
    size_t used = random() % (width + 1);
    for (size_t i = 0; i < used; ++i) text[i] = pieces[random() % sizeof pieces];
    PlacedField placed(text, random);
    ASSERT_EQ(TrimmedFieldLength(placed.field(), width), TrimTrailingBlanks(text).size())
        << "'" << text << "'";
  }
}

}  // namespace
}  // namespace tavrel::xbase
