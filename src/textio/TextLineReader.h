// TextLineReader: the lines of a text project file, one at a time, without
// their line ends. An empty line ends the file for the reader: whatever
// follows it is never read.
#pragma once

#include <cstdio>
#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>

namespace tavrel::textio {

class TextLineReader {
 public:
  explicit TextLineReader(const std::filesystem::path& path);
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  bool is_open() const { return file_ != nullptr; }
  // The next line (CR LF, LF or CR ended); false at the end of the file or
  // at an empty line.
  bool Next(std::string& line);

 private:
  std::FILE* file_;
  bool ended_ = false;
};

// The file's size in bytes, or nothing when it cannot be read.
std::optional<uintmax_t> FileSize(const std::filesystem::path& path);

}  // namespace tavrel::textio
