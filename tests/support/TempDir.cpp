// TempDir: mkdtemp under the system's temporary directory.
#include "support/TempDir.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace tavrel::testing {

// mkdtemp replaces the XXXXXX in the buffer with a unique suffix and creates the directory, so
// path_ is read from the pattern after the call. Failure throws, so a TempDir always has a
// directory.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With the error_code overload, a failed removal leaves files behind instead of throwing from
  // the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Only the fixture's filename is kept, so fixtures with the same name from different folders land
// on one target, and overwrite_existing lets the later copy replace the earlier. The owner read
// and write permissions make the copy writable even when the fixture is not.
std::filesystem::path TempDir::CopyFixture(const std::string& relative) const {
  std::filesystem::path source = std::filesystem::path(TAVREL_FIXTURES_DIR) / relative;
  std::filesystem::path target = path_ / source.filename();
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
  return target;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Errors are ignored. A missing or unreadable directory removes nothing.
void RemoveContents(const std::filesystem::path& directory) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    std::filesystem::remove_all(entry.path(), error);
}

// Each entry is named before everything is removed, so a test can report what was left and still
// leave the directory empty for the next one.
bool EmptyDirectory(const std::filesystem::path& directory) {
  bool was_empty = true;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    std::fprintf(stderr, "left behind: %s\n", entry.path().c_str());
    was_empty = false;
  }
  RemoveContents(directory);
  return was_empty;
}

}  // namespace tavrel::testing
