// MemberExtraction: inflating the members one extraction writes, on both
// cores: each member's data is inflated in order by one thread at a time,
// while its checksum and its writes, and other members, go to whichever
// thread is free.
#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tavrel::archive {

// One member to write: its place in the archive, the file it goes to and
// the uncompressed size the archive declares for it.
struct MemberJob {
  zip_uint64_t index = 0;
  std::filesystem::path partial;
  uint64_t declared_size = 0;
};

// Writes every job's member into its partial file. Each member must inflate
// to exactly its declared size and checksum; one whose data runs past its
// declared size is stopped there. Returns kDone or the result code of the
// first failure found (after which no more is written; the partial files
// are the caller's to remove). `progress` is called on the calling thread
// only, with the fraction of the declared bytes written so far.
int ExtractMembers(const std::string& archive_path, const std::vector<MemberJob>& jobs,
                   const std::function<void(double)>& progress);

// The result code of a libzip error.
int CodeOfZipError(int zip_error, int system_error);

}  // namespace tavrel::archive
