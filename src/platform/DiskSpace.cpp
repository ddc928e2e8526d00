/*
 * Takes the free space an ordinary user may use from statvfs: unprivileged free blocks times
 * fragment size, or nothing when statvfs fails.
 */
#include "platform/DiskSpace.h"

#include <sys/statvfs.h>

namespace tavrel::platform {

std::optional<uint64_t> FreeDiskBytes(const std::filesystem::path& directory) {
  struct statvfs info {};
  if (statvfs(directory.c_str(), &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace tavrel::platform
