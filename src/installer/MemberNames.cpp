// MemberNames: refusals are decided from the names alone before anything is
// written, and from the disk just before each member is.
#include "installer/MemberNames.h"

#include <set>
#include <system_error>

namespace tavrel::installer {

namespace fs = std::filesystem;

namespace {

// Every refusal is InvalidArgument prefixed with the stored name, e.g. "a/../b: a name that leaves
// its folder".
Status Refused(std::string_view stored, std::string_view why) {
  return Status::InvalidArgument(std::string(stored) + ": " + std::string(why));
}

// Called only with a non-empty name whose backslashes are already "/", so "\x" is caught as "/x"
// and "C:x" by the colon in second place.
bool IsAbsolute(std::string_view name) {
  return name.front() == '/' || (name.size() >= 2 && name[1] == ':');
}

// Raises only ASCII letters; bytes of UTF-8 names pass unchanged, so case is ignored only for a to
// z.
std::string Upper(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return text;
}

}  // namespace

Result<MemberName> CheckMemberName(std::string_view stored) {
  if (stored.empty()) return Refused("\"\"", "a member without a name");
  std::string relative(stored);
  // Backslashes become "/" before any other check, so "..\x" is split and refused like "../x".
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  // Read as unsigned so bytes of 0x80 and above, as in UTF-8 names, are not taken for control
  // characters.
  for (unsigned char c : relative) {
    if (c < 0x20 || c == 0x7f) return Refused(stored, "a control character in the name");
    if (c == '*' || c == '?') return Refused(stored, "a wildcard in the name");
  }
  if (IsAbsolute(relative)) return Refused(stored, "an absolute name");
  size_t start = 0;
  // For "a//b" the empty part before the second slash is refused; for "dir/" the walk ends at the
  // slash, so a trailing slash is allowed and marks a folder entry.
  while (start < relative.size()) {
    size_t end = relative.find('/', start);
    std::string_view part =
        std::string_view(relative).substr(start, end == std::string::npos ? end : end - start);
    if (part == ".." || part == ".") return Refused(stored, "a name that leaves its folder");
    if (part.empty() && end != std::string::npos) return Refused(stored, "an empty folder name");
    if (end == std::string::npos) break;
    start = end + 1;
  }
  size_t slash = relative.rfind('/');
  // Without a slash the whole name is the file and the directory is empty; "a/b/c.DBF" splits into
  // "a/b/" and "c.DBF", and "dir/" into "dir/" and an empty file.
  MemberName name{std::string(stored), relative, "", relative};
  if (slash != std::string::npos) {
    name.directory = relative.substr(0, slash + 1);
    name.file = relative.substr(slash + 1);
  }
  return name;
}

Result<std::vector<MemberName>> CheckMemberNames(const std::vector<std::string>& stored) {
  std::vector<MemberName> names;
  std::set<std::string> files;
  for (const std::string& one : stored) {
    auto name = CheckMemberName(one);
    if (!name.ok()) return name.status();
    // Folder entries are not counted; "x/A.DBF" and "y/a.dbf" clash.
    if (!name->file.empty() && !files.insert(Upper(name->file)).second) {
      return Refused(one, "a second member with the same file name");
    }
    names.push_back(std::move(*name));
  }
  return names;
}

Status CheckStaysInside(const fs::path& installation_dir, std::string_view relative_directory,
                        std::string_view file) {
  fs::path at = installation_dir;
  // relative_path() drops any root, so even an absolute directory is walked below
  // installation_dir.
  fs::path rest = fs::path(std::string(relative_directory)).relative_path();
  std::error_code error;
  for (const fs::path& part : rest) {
    if (part.empty()) continue;
    at /= part;
    fs::file_status status = fs::symlink_status(at, error);
    // The first missing part ends the walk: everything below it will be made fresh, and the file
    // is not checked.
    if (!fs::exists(status)) return Status::Ok();  // made by us from here on
    if (fs::is_symlink(status)) return Status::InvalidArgument(at.string() + ": a symbolic link");
    if (!fs::is_directory(status)) return Status::InvalidArgument(at.string() + ": not a folder");
  }
  if (!file.empty() && fs::is_symlink(fs::symlink_status(at / std::string(file), error))) {
    return Status::InvalidArgument((at / std::string(file)).string() + ": a symbolic link");
  }
  return Status::Ok();
}

}  // namespace tavrel::installer
