// tavrel-mksetting: packs a staged program directory into Setting.ZIP, the
// archive setup installs; run by the build. Names are stored with "/",
// files only, sorted, so the same stage gives the same members.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a program directory holds that is not the program: the user's work
// and settings, and setup itself.
bool IsLeftOut(const std::string& relative) {
  for (const char* prefix : {"_USER/", "_MASTER/_TMP/", "."}) {
    if (relative.rfind(prefix, 0) == 0) return true;
  }
  for (const char* name : {"TavFormSet.ini", "TavList.ini", "tavrel-setup", "Setting.ZIP"}) {
    if (relative == name) return true;
  }
  return relative.find("/.") != std::string::npos;
}

std::string Upper(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavrel-mksetting STAGE_DIRECTORY SETTING_ZIP\n");
    return 2;
  }
  fs::path stage = argv[1];
  std::vector<std::string> members;
  for (const auto& entry : fs::recursive_directory_iterator(stage)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    std::string relative = entry.path().lexically_relative(stage).generic_string();
    if (!IsLeftOut(relative)) members.push_back(relative);
  }
  std::sort(members.begin(), members.end());
  // setup takes members by their file names: two of one name cannot be told apart.
  std::map<std::string, std::string> by_name;
  for (const std::string& member : members) {
    auto [at, added] = by_name.emplace(Upper(fs::path(member).filename().string()), member);
    if (!added) {
      std::fprintf(stderr, "tavrel-mksetting: %s and %s share a file name\n", at->second.c_str(),
                   member.c_str());
      return 1;
    }
  }
  fs::path out = argv[2];
  fs::create_directories(out.parent_path());
  fs::path partial = out;
  partial += ".partial";
  int error = 0;
  zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) {
    std::fprintf(stderr, "tavrel-mksetting: cannot create %s\n", partial.c_str());
    return 1;
  }
  for (const std::string& member : members) {
    zip_source_t* source = zip_source_file(archive, (stage / member).c_str(), 0, 0);
    zip_int64_t index =
        source ? zip_file_add(archive, member.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                              ZIP_CM_DEFLATE, 6) != 0) {
      std::fprintf(stderr, "tavrel-mksetting: %s: %s\n", member.c_str(), zip_strerror(archive));
      zip_discard(archive);
      return 1;
    }
  }
  if (zip_close(archive) != 0) {
    std::fprintf(stderr, "tavrel-mksetting: %s\n", zip_strerror(archive));
    zip_discard(archive);
    return 1;
  }
  fs::rename(partial, out);
  std::printf("%zu members in %s\n", members.size(), out.c_str());
  return 0;
}
