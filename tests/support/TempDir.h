// TempDir: a fresh directory for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace tavrel::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Copies a file of the shared fixtures (e.g. "foreign-xbase/EMST10.DBF")
  // into this directory, writable, and returns its new path.
  std::filesystem::path CopyFixture(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Removes everything inside `directory`, keeping the directory.
void RemoveContents(const std::filesystem::path& directory);
// Empties `directory`, telling whether it was empty already; what was left
// there is named on standard error.
bool EmptyDirectory(const std::filesystem::path& directory);

}  // namespace tavrel::testing
