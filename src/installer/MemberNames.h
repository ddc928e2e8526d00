// MemberNames: which names of Setting.ZIP may be unpacked, and where to.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Result.h"
#include "xbase/Status.h"

namespace tavrel::installer {

// A member as the installer unpacks it: its stored name with "/" between
// folders (an archive made on Windows may use "\"), the folder part (with its
// trailing "/", empty when there is none) and the file name.
struct MemberName {
  std::string stored;
  std::string relative;   // the stored name with "/"
  std::string directory;  // "_MASTER/_STROOM/"
  std::string file;       // "ECOD11.DBF"; empty for a folder entry
};

// Splits a stored name and refuses one that could write outside the
// installation directory or be taken for another member: empty, absolute
// ("/x", "\x", "C:x"), with a ".." or "." folder, or with a wildcard, a line
// break or another control character (the archive library reads those as
// several names or patterns). InvalidArgument naming the member otherwise.
Result<MemberName> CheckMemberName(std::string_view stored);

// Checks every name of an archive, and that no two files share a file name
// (compared without regard to ASCII case): the archive library picks a
// member by its file name alone, so a second one would land in the first
// one's folder.
Result<std::vector<MemberName>> CheckMemberNames(const std::vector<std::string>& stored);

// Whether `relative_directory` may be made and written under
// `installation_dir`: every part of it that exists already is a folder and
// not a symbolic link (a link would lead the member elsewhere), and so is not
// the file `file` in it. InvalidArgument naming the path otherwise.
Status CheckStaysInside(const std::filesystem::path& installation_dir,
                        std::string_view relative_directory, std::string_view file);

}  // namespace tavrel::installer
