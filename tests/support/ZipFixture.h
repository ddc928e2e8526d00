// ZipFixture: small archives written with libzip for tests, and the header
// edits that make a member declare sizes its data does not have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tavrel::testing {

using ZipMembers = std::vector<std::pair<std::string, std::string>>;  // stored name, data

// Writes `members`, deflated as our saves write them, into a new archive at
// `path` (replacing any file there).
void WriteZip(const std::filesystem::path& path, const ZipMembers& members);
// Adds `members` to the existing archive at `path`.
void AddToZip(const std::filesystem::path& path, const ZipMembers& members);

// Makes member `name` of the archive at `path` declare `size` uncompressed
// bytes in its central and local headers, whatever its data holds.
void DeclareZipMemberSize(const std::filesystem::path& path, const std::string& name, uint32_t size);

// Makes member `name` of the archive at `path` declare the checksum `crc` in
// its central and local headers.
void DeclareZipMemberCrc(const std::filesystem::path& path, const std::string& name, uint32_t crc);

// Marks member `name` of the archive at `path` as a Unix symbolic link (its
// data then reads as the link's target).
void MarkZipMemberSymbolicLink(const std::filesystem::path& path, const std::string& name);

// Where the compressed data of member `name` begins in the archive `bytes`;
// npos when there is no such member.
size_t ZipMemberDataOffset(const std::string& bytes, const std::string& name);

// Where the data of the extra field `id` of member `name`'s central
// directory entry begins in the archive `bytes`, and its length; npos and 0
// when there is no such field.
std::pair<size_t, size_t> ZipCentralExtraField(const std::string& bytes, const std::string& name, uint16_t id);

}  // namespace tavrel::testing
