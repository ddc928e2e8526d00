// ArchiveCreation: writing a new archive on both cores. Each file is cut into
// pieces that are deflated independently, each with the end of the piece
// before it as its dictionary (so one member is still one deflate stream),
// and the pieces are written in order as they come.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavrel::archive {

// A file to store and the member name it is stored under.
struct MemberFile {
  std::string path;
  std::string name;  // raw bytes, as the program holds them
  bool store = false;  // stored as it is rather than deflated
};

// Whether CreateNewArchive can write `files`: fewer than 65,535 of them and
// small enough in all that no offset needs the 64-bit extensions.
bool FitsNewArchive(const std::vector<MemberFile>& files);

// Writes the archive `archive_path`, which must not exist yet, holding
// `files` in order, deflated at level 6 unless they are to be stored. The
// archive is written into a temporary file beside it and renamed into place
// when complete, so a failure leaves nothing behind. Returns kDone or a
// result code. `progress` is called on the calling thread only, with the
// fraction of the files' bytes written so far.
int CreateNewArchive(const std::string& archive_path, const std::vector<MemberFile>& files,
                     const std::function<void(double)>& progress);

}  // namespace tavrel::archive
