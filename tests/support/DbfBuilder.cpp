// DbfBuilder: little-endian header fields, 32-byte descriptors, 0x0D terminator.
#include "support/DbfBuilder.h"

#include <cstring>

namespace tavrel::testing {

namespace {

// Writes the low `width` bytes of value, least significant first. A value wider than `width` bytes
// loses its high bytes.
void PutLe(std::string& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Writes the low `width` bytes of value, most significant first; the FPT memo header and blocks
// use this order.
void PutBe(std::string& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes[at + i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
  }
}

}  // namespace

// One byte for the deletion flag, then each field's length. A character field's decimals byte acts
// as a high length byte: length 10 with decimals 1 spans 266 bytes. A total above 65535 wraps in
// the cast.
uint16_t DbfBuilder::RecordLength() const {
  size_t length = 1;
  for (const RawField& field : fields) {
    length += field.length + (field.type == 'C' ? field.decimals * 256u : 0u);
  }
  return static_cast<uint16_t>(length);
}

// A 32-byte file header, 32 bytes per field descriptor, the one-byte terminator, and any extra
// bytes asked for after it.
uint16_t DbfBuilder::HeaderLength() const {
  return static_cast<uint16_t>(32 + 32 * fields.size() + 1 + bytes_after_terminator);
}

// A missing value becomes blank. Each value is padded with spaces, or cut, to exactly its field's
// width.
void DbfBuilder::Add(const std::vector<std::string>& values, bool is_deleted) {
  std::string record;
  for (size_t i = 0; i < fields.size(); ++i) {
    const RawField& field = fields[i];
    size_t length = field.length + (field.type == 'C' ? field.decimals * 256u : 0u);
    std::string value = i < values.size() ? values[i] : "";
    value.resize(length, ' ');
    record += value;
  }
  records.push_back(record);
  deleted.push_back(is_deleted);
}

std::string DbfBuilder::Build() const {
  std::string bytes(HeaderLength(), '\0');
  bytes[0] = static_cast<char>(version);
  bytes[1] = 126;
  bytes[2] = 12;
  bytes[3] = 13;
  // stated_count lets a test write a record count that differs from the records actually added.
  PutLe(bytes, 4, stated_count.value_or(static_cast<uint32_t>(records.size())), 4);
  PutLe(bytes, 8, HeaderLength(), 2);
  PutLe(bytes, 10, RecordLength(), 2);
  size_t at = 32;
  for (const RawField& field : fields) {
    std::memcpy(&bytes[at], field.name.data(), std::min<size_t>(field.name.size(), 11));
    bytes[at + 11] = field.type;
    bytes[at + 16] = static_cast<char>(field.length);
    bytes[at + 17] = static_cast<char>(field.decimals);
    bytes[at + 18] = static_cast<char>(field.flags);
    at += 32;
  }
  bytes[at] = '\x0D';
  for (size_t i = 0; i < records.size(); ++i) {
    std::string record = records[i];
    // Padded again to the record length less the flag byte, for records added before the fields
    // changed.
    record.resize(RecordLength() - 1u, ' ');
    bytes += (i < deleted.size() && deleted[i]) ? '*' : ' ';
    bytes += record;
  }
  // The 0x1A end-of-file mark is optional, so tests can build files without it.
  if (end_mark) bytes += '\x1A';
  return bytes;
}

// Each text ends in 0x1A and fills whole 512-byte blocks, the first starting at block 1. The
// header's first four bytes hold the next free block.
std::string BuildDbt3(const std::vector<std::string>& texts) {
  std::string bytes(512, '\0');
  for (const std::string& text : texts) {
    std::string block = text + '\x1A';
    block.resize((block.size() + 511) / 512 * 512, '\0');
    bytes += block;
  }
  PutLe(bytes, 0, bytes.size() / 512, 4);
  bytes[16] = 3;
  return bytes;
}

std::string BuildDbt4(const std::vector<std::string>& texts) {
  std::string bytes(512, '\0');
  for (const std::string& text : texts) {
    // Each block opens with these four bytes and a 4-byte length that counts the 8 header bytes
    // plus the text.
    std::string block("\xFF\xFF\x08\x00", 4);
    block.resize(8);
    PutLe(block, 4, text.size() + 8, 4);
    block += text;
    block.resize((block.size() + 511) / 512 * 512, '\0');
    bytes += block;
  }
  PutLe(bytes, 0, bytes.size() / 512, 4);
  PutLe(bytes, 20, 512, 2);
  return bytes;
}

// Big-endian throughout, with the block size of 64 stored at offset 6. `blocks` must not be null;
// it receives each memo's first block, starting at 8 (512/64). Each memo starts with type 1 and
// its length, and offset 0 ends up holding the next free block.
std::string BuildFpt(const std::vector<std::string>& texts, std::vector<uint32_t>* blocks) {
  std::string bytes(512, '\0');
  PutBe(bytes, 6, 64, 2);
  for (const std::string& text : texts) {
    blocks->push_back(static_cast<uint32_t>(bytes.size() / 64));
    std::string block(8, '\0');
    PutBe(block, 0, 1, 4);
    PutBe(block, 4, text.size(), 4);
    block += text;
    block.resize((block.size() + 63) / 64 * 64, '\0');
    bytes += block;
  }
  PutBe(bytes, 0, bytes.size() / 64, 4);
  return bytes;
}

}  // namespace tavrel::testing
