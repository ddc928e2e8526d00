// DbfHeader: parsing is lenient where writers differ harmlessly and strict
// where a mistake would misplace data.
#include "xbase/DbfHeader.h"

#include <algorithm>
#include <cstring>

namespace tavrel::xbase {

namespace {

// Assembles the value little-endian, byte 0 low. Each byte passes through unsigned char first so
// bytes of 0x80 and up do not sign-extend into the high bits; bytes 0x10 0x01 give 0x0110, which
// is 272.
uint16_t ReadU16(const char* p) {
  return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) |
                               (static_cast<unsigned char>(p[1]) << 8));
}

// The same little-endian assembly over four bytes, each widened to uint32_t before its shift so
// the shift by 24 stays unsigned.
uint32_t ReadU32(const char* p) {
  return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
         (static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
         (static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}

// The inverse of ReadU16, low byte first: 272 is written as 0x10 then 0x01.
void WriteU16(char* p, uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}

// Writes the four bytes low first, so ReadU32 on the result gives back v.
void WriteU32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// ParseDbfPrefix opens only these version bytes; any other gives NotSupported rather than a guess
// at the layout.
bool IsKnownVersion(uint8_t version) {
  switch (version) {
    case 0x03:  // dBASE III / FoxBASE+ without memo
    case 0x04:  // dBASE IV without memo
    case 0x83:  // dBASE III with DBT memo
    case 0x8B:  // dBASE IV with DBT memo
    case 0x30:  // Visual FoxPro
    case 0x31:  // Visual FoxPro with auto-increment
    case 0xF5:  // FoxPro 2 with FPT memo
      return true;
    default:
      return false;
  }
}

// Only these versions turn on the hidden-field bit and the 8-byte B double.
bool IsVisualFoxPro(uint8_t version) { return version == 0x30 || version == 0x31; }

// Reads at most 11 bytes, stops at the first NUL, then drops trailing blanks, so "NAME" followed
// by NULs and "NAME" followed by blanks both give "NAME".
std::string FieldName(const char* bytes) {
  size_t length = 0;
  while (length < 11 && bytes[length] != '\0') ++length;
  std::string name(bytes, length);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// N with no decimals and width 4 gives kInteger, but width 5 or any decimals gives kNumber. M of
// width 4 is a binary block number and any other width of M is text digits. Types whose width does
// not match the expected size fall back to kRaw, so their bytes are shown as text rather than
// misread.
FieldKind KindOf(char type, uint32_t length, uint8_t decimals, uint8_t version) {
  switch (type) {
    case 'C': return FieldKind::kText;
    case 'N':
    case 'F': return (decimals == 0 && length <= 4) ? FieldKind::kInteger : FieldKind::kNumber;
    case 'L': return FieldKind::kLogical;
    case 'D': return FieldKind::kDate;
    case 'M': return length == 4 ? FieldKind::kBinaryMemo : FieldKind::kMemo;
    case 'G':
    case 'P': return length == 4 ? FieldKind::kBinaryMemo : FieldKind::kRaw;
    case 'I': return length == 4 ? FieldKind::kBinaryInteger : FieldKind::kRaw;
    case 'B': return (length == 8 && IsVisualFoxPro(version)) ? FieldKind::kDouble : FieldKind::kRaw;
    case 'Y': return length == 8 ? FieldKind::kCurrency : FieldKind::kRaw;
    default: return FieldKind::kRaw;
  }
}

// Two upper-case hex digits for error messages, so byte 0x2A prints as "0x2A".
std::string Hex(uint8_t byte) {
  const char* digits = "0123456789ABCDEF";
  return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
}

}  // namespace

// Binary memos count too, so a table whose only memo-like fields are 4-byte G or P fields still
// needs a memo file.
bool DbfHeader::HasMemoFields() const {
  return std::any_of(fields.begin(), fields.end(), [](const FieldInfo& f) {
    return f.kind == FieldKind::kMemo || f.kind == FieldKind::kBinaryMemo;
  });
}

// FoxPro 2 and Visual FoxPro versions use FPT blocks; every other accepted version that has memo
// fields uses DBT.
MemoFormat DbfHeader::memo_format() const {
  if (!HasMemoFields()) return MemoFormat::kNone;
  if (version == 0xF5 || IsVisualFoxPro(version)) return MemoFormat::kFpt;
  return MemoFormat::kDbt;
}

// Reads only the fixed prefix; fields come from ParseDbfFields once header_length bytes are at
// hand. header_length must be at least 33 (the prefix plus one byte), and record_length at least 2
// (the deletion flag plus one data byte).
Result<DbfHeader> ParseDbfPrefix(std::string_view prefix, std::string_view name) {
  if (prefix.size() < kDbfPrefixSize) {
    return Status::Corruption(std::string(name) + ": too short for a table header");
  }
  DbfHeader header;
  header.version = static_cast<uint8_t>(prefix[0]);
  if (!IsKnownVersion(header.version)) {
    return Status::NotSupported(std::string(name) + ": not a supported table (version byte " +
                                Hex(header.version) + ")");
  }
  header.year = static_cast<uint8_t>(prefix[1]);
  header.month = static_cast<uint8_t>(prefix[2]);
  header.day = static_cast<uint8_t>(prefix[3]);
  header.record_count = ReadU32(prefix.data() + 4);
  header.header_length = ReadU16(prefix.data() + 8);
  header.record_length = ReadU16(prefix.data() + 10);
  if (header.header_length < kDbfPrefixSize + 1) {
    return Status::Corruption(std::string(name) + ": header length " +
                              std::to_string(header.header_length) + " is too small");
  }
  if (header.record_length < 2) {
    return Status::Corruption(std::string(name) + ": record length " +
                              std::to_string(header.record_length) + " is too small");
  }
  return header;
}

Status ParseDbfFields(std::string_view bytes, std::string_view name, DbfHeader& header) {
  std::string where(name);
  // Offsets are summed from the widths in descriptor order, not read from the descriptors, so the
  // fields lie packed one after another after the deletion flag.
  uint32_t offset = 1;  // after the deletion flag
  header.fields.clear();
  // Ends at the 0x0D byte or when fewer than 32 bytes remain, so a header that lacks that byte
  // still yields every whole descriptor it holds.
  for (size_t pos = kDbfPrefixSize; pos + 32 <= bytes.size(); pos += 32) {
    const char* d = bytes.data() + pos;
    if (d[0] == '\x0D') break;
    FieldInfo field;
    field.name = FieldName(d);
    field.type = static_cast<char>(d[11]);
    field.length = static_cast<unsigned char>(d[16]);
    field.decimals = static_cast<uint8_t>(d[17]);
    // A length byte of 44 with a decimals byte of 1 gives a width of 44 + 256 = 300.
    if (field.type == 'C') {
      // FoxPro and Clipper keep the high byte of long text widths in the
      // decimals byte.
      field.length += static_cast<uint32_t>(field.decimals) << 8;
      field.decimals = 0;
    }
    if (field.name.empty()) return Status::Corruption(where + ": a field has no name");
    if (field.length == 0) {
      return Status::Corruption(where + ": field " + field.name + " has no width");
    }
    field.kind = KindOf(field.type, field.length, field.decimals, header.version);
    // Bit 0 of byte 18 is read only for Visual FoxPro tables; for other versions that byte is
    // ignored.
    field.hidden = IsVisualFoxPro(header.version) && (static_cast<unsigned char>(d[18]) & 0x01);
    field.offset = offset;
    offset += field.length;
    // With record_length 10, fields of width 5 and 5 bring the offset to 11, because byte 0 is the
    // flag, so the second field is refused.
    if (offset > header.record_length) {
      return Status::Corruption(where + ": field " + field.name +
                                " extends past the record length " +
                                std::to_string(header.record_length));
    }
    header.fields.push_back(std::move(field));
  }
  // A 0x0D byte right after the prefix leaves no fields and is refused here.
  if (header.fields.empty()) return Status::Corruption(where + ": the table has no fields");
  return Status::Ok();
}

// Names are checked, then upper-cased before the duplicate check, so "id" and "ID" collide as
// "name used twice".
Result<DbfHeader> MakeDbfHeader(const std::vector<FieldSpec>& specs) {
  if (specs.empty()) return Status::InvalidArgument("a table needs at least one field");
  if (specs.size() > 255) return Status::InvalidArgument("a table holds at most 255 fields");
  DbfHeader header;
  uint32_t offset = 1;
  for (const FieldSpec& spec : specs) {
    std::string what = "field " + spec.name;
    if (spec.name.empty() || spec.name.size() > 10) {
      return Status::InvalidArgument(what + ": a name has 1 to 10 characters");
    }
    for (char c : spec.name) {
      bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
      if (!ok) return Status::InvalidArgument(what + ": a name has letters, digits and '_' only");
    }
    FieldInfo field;
    field.name = spec.name;
    std::transform(field.name.begin(), field.name.end(), field.name.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    field.type = spec.type;
    int width = spec.width;
    int decimals = spec.decimals;
    switch (spec.type) {
      case 'C':
        if (width < 1 || width > 254) return Status::InvalidArgument(what + ": text width 1..254");
        decimals = 0;
        break;
      case 'N':
      case 'F':
        if (width < 1 || width > 20) return Status::InvalidArgument(what + ": number width 1..20");
        // With width 5, decimals may be 0 to 3, which leaves at least one digit and the point.
        if (decimals < 0 || (decimals > 0 && decimals > width - 2)) {
          return Status::InvalidArgument(what + ": decimals must leave room for digits and point");
        }
        break;
      // For L, D and M the given width and decimals are ignored and replaced by fixed sizes.
      case 'L': width = 1, decimals = 0; break;
      case 'D': width = 8, decimals = 0; break;
      case 'M': width = 10, decimals = 0; break;
      default: return Status::InvalidArgument(what + ": type must be C, N, F, L, D or M");
    }
    for (const FieldInfo& existing : header.fields) {
      if (existing.name == field.name) return Status::InvalidArgument(what + ": name used twice");
    }
    field.length = static_cast<uint32_t>(width);
    field.decimals = static_cast<uint8_t>(decimals);
    // The kinds come from the dBASE III rules, matching what ParseDbfFields yields when the
    // written file is read back; N(4,0) becomes kInteger.
    field.kind = KindOf(field.type, field.length, field.decimals, 0x03);
    field.offset = offset;
    offset += field.length;
    header.fields.push_back(std::move(field));
  }
  if (offset > 65535) return Status::InvalidArgument("the record is longer than 65535 bytes");
  header.version = header.HasMemoFields() ? 0x83 : 0x03;
  header.record_length = static_cast<uint16_t>(offset);
  // One 32-byte descriptor per field plus the closing byte: 3 fields give 32 + 96 + 1 = 129.
  header.header_length = static_cast<uint16_t>(kDbfPrefixSize + 32 * specs.size() + 1);
  return header;
}

// Lays out year, month and day, then the count little-endian, matching file bytes 1..7 so that
// span can be rewritten alone.
std::string SerializeDbfCountAndDate(const DbfHeader& header) {
  std::string bytes(7, '\0');
  bytes[0] = static_cast<char>(header.year);
  bytes[1] = static_cast<char>(header.month);
  bytes[2] = static_cast<char>(header.day);
  WriteU32(bytes.data() + 3, header.record_count);
  return bytes;
}

std::string SerializeDbfHeader(const DbfHeader& header) {
  // Starts zero-filled to header_length, so every descriptor byte not set below stays zero,
  // including name bytes past the name, which FieldName reads back as the end of the name.
  std::string bytes(header.header_length, '\0');
  bytes[0] = static_cast<char>(header.version);
  std::string count_and_date = SerializeDbfCountAndDate(header);
  std::memcpy(bytes.data() + 1, count_and_date.data(), count_and_date.size());
  WriteU16(bytes.data() + 8, header.header_length);
  WriteU16(bytes.data() + 10, header.record_length);
  size_t pos = kDbfPrefixSize;
  for (const FieldInfo& field : header.fields) {
    char* d = bytes.data() + pos;
    // At most 10 name bytes are copied, so byte 10 of each descriptor stays NUL.
    std::memcpy(d, field.name.data(), std::min<size_t>(field.name.size(), 10));
    d[11] = field.type;
    d[16] = static_cast<char>(field.length & 0xFF);
    // Splits a long text width the way ParseDbfFields joins it: 300 writes 44 into byte 16 and 1
    // into byte 17.
    d[17] = static_cast<char>(field.type == 'C' ? (field.length >> 8) : field.decimals);
    pos += 32;
  }
  // The 0x0D byte that ParseDbfFields stops at goes right after the last descriptor, when
  // header_length leaves room for it.
  if (pos < bytes.size()) bytes[pos] = '\x0D';
  return bytes;
}

}  // namespace tavrel::xbase
