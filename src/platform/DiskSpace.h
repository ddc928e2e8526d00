// DiskSpace: the free space of the file system that holds a directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tavrel::platform {

// Bytes available to this user, or nothing when the file system cannot be
// asked.
std::optional<uint64_t> FreeDiskBytes(const std::filesystem::path& directory);

}  // namespace tavrel::platform
