// ZipFixture: the headers are found through the central directory, so that
// names inside member data cannot be mistaken for them.
#include "support/ZipFixture.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "support/TempDir.h"

namespace tavrel::testing {

namespace {

const std::string kCentralHeader("PK\x01\x02", 4);

// Reads a little-endian unsigned value of `width` bytes: bytes 0x34 0x12 with width 2 give 0x1234.
uint32_t Get(const std::string& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// Overwrites four bytes in place, least significant first; the string is not grown.
void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The central directory entry of member `name`; npos when there is none.
size_t CentralEntry(const std::string& bytes, const std::string& name) {
  // Each occurrence of the signature is tried in turn. It counts only when the name stored after
  // the 46-byte fixed header, whose length is read at offset 28, equals `name` in full.
  for (size_t at = bytes.find(kCentralHeader); at != std::string::npos; at = bytes.find(kCentralHeader, at + 4)) {
    if (at + 46 <= bytes.size() && bytes.compare(at + 46, Get(bytes, at + 28, 2), name) == 0) return at;
  }
  return std::string::npos;
}

void Write(const std::filesystem::path& path, const ZipMembers& members, int flags) {
  // Flags 0 open an existing archive, and ZIP_CREATE | ZIP_TRUNCATE make a new one. An ASSERT
  // failure returns from Write and leaves the test failed.
  zip_t* zip = zip_open(path.c_str(), flags, nullptr);
  ASSERT_NE(zip, nullptr) << path;
  for (const auto& [name, data] : members) {
    // With freep 0, libzip does not take the buffer, which it reads at zip_close; `members`
    // outlives that call.
    zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
    // ZIP_FL_ENC_RAW stores the name bytes as given, with no encoding conversion.
    zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0) << name;
    ASSERT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6), 0);
  }
  ASSERT_EQ(zip_close(zip), 0) << path;
}

}  // namespace

void WriteZip(const std::filesystem::path& path, const ZipMembers& members) {
  Write(path, members, ZIP_CREATE | ZIP_TRUNCATE);
}

void AddToZip(const std::filesystem::path& path, const ZipMembers& members) { Write(path, members, 0); }

// In the central entry, the uncompressed size is at offset 24 and the local header's position at
// offset 42. The local header holds its own copy at offset 22. The compressed size is left
// unchanged.
void DeclareZipMemberSize(const std::filesystem::path& path, const std::string& name, uint32_t size) {
  std::string bytes = ReadFile(path);
  size_t entry = CentralEntry(bytes, name);
  ASSERT_NE(entry, std::string::npos) << name;
  Put32(bytes, entry + 24, size);
  Put32(bytes, Get(bytes, entry + 42, 4) + 22, size);
  WriteFile(path, bytes);
}

// The CRC is at offset 16 of the central entry and offset 14 of the local header.
void DeclareZipMemberCrc(const std::filesystem::path& path, const std::string& name, uint32_t crc) {
  std::string bytes = ReadFile(path);
  size_t entry = CentralEntry(bytes, name);
  ASSERT_NE(entry, std::string::npos) << name;
  Put32(bytes, entry + 16, crc);
  Put32(bytes, Get(bytes, entry + 42, 4) + 14, crc);
  WriteFile(path, bytes);
}

void MarkZipMemberSymbolicLink(const std::filesystem::path& path, const std::string& name) {
  zip_t* zip = zip_open(path.c_str(), 0, nullptr);
  ASSERT_NE(zip, nullptr) << path;
  zip_int64_t index = zip_name_locate(zip, name.c_str(), ZIP_FL_ENC_RAW);
  ASSERT_GE(index, 0) << name;
  constexpr zip_uint32_t kLink = 0120777;  // S_IFLNK | 0777, as Info-ZIP stores a kept link
  // The Unix mode goes in the upper 16 bits of the external attributes, hence the shift by 16.
  ASSERT_EQ(zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, kLink << 16), 0);
  ASSERT_EQ(zip_close(zip), 0) << path;
}

size_t ZipMemberDataOffset(const std::string& bytes, const std::string& name) {
  size_t entry = CentralEntry(bytes, name);
  if (entry == std::string::npos) return entry;
  // The local header has a 30-byte fixed part, followed by its name (length at offset 26) and
  // extra field (length at offset 28). These lengths are read from the local header, not the
  // central one.
  size_t local = Get(bytes, entry + 42, 4);
  return local + 30 + Get(bytes, local + 26, 2) + Get(bytes, local + 28, 2);
}

std::pair<size_t, size_t> ZipCentralExtraField(const std::string& bytes, const std::string& name, uint16_t id) {
  size_t entry = CentralEntry(bytes, name);
  if (entry == std::string::npos) return {std::string::npos, 0};
  // The extra field follows the name and is as long as the count at offset 30. Each block is a
  // 2-byte id, a 2-byte length, then data. The walk stops when a block header no longer fits: with
  // 9 extra bytes holding one block of 5, the second header would need 4 bytes where none are
  // left.
  size_t at = entry + 46 + Get(bytes, entry + 28, 2);
  size_t end = at + Get(bytes, entry + 30, 2);
  while (at + 4 <= end) {
    size_t length = Get(bytes, at + 2, 2);
    if (Get(bytes, at, 2) == id) return {at + 4, length};
    at += 4 + length;
  }
  return {std::string::npos, 0};
}

}  // namespace tavrel::testing
