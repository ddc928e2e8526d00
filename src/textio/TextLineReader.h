// TextLineReader: the lines of a text project file, one at a time, without
// their line ends. An empty line ends the file for the reader: whatever
// follows it is never read. No line of a text project is longer than a few
// hundred bytes, so a longer one is refused rather than read into memory.
#pragma once

#include <cstdio>
#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>

#include "data/Interaction.h"

namespace tavrel::textio {

class TextLineReader {
 public:
  // Far beyond the longest line of any text project file (158 bytes), and
  // far below any size that would strain memory.
  static constexpr size_t kMaxLineLength = 4096;

  explicit TextLineReader(const std::filesystem::path& path);
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  bool is_open() const { return file_ != nullptr; }
  // The next line (CR LF, LF or CR ended); false at the end of the file, at
  // an empty line, at a line longer than kMaxLineLength (too_long() tells)
  // and when the file cannot be read (failed() tells).
  bool Next(std::string& line);

  // The 1-based number of the line Next read last.
  int line_number() const { return line_number_; }
  // Whether reading stopped at a line longer than kMaxLineLength, the line
  // line_number().
  bool too_long() const { return too_long_; }
  // Whether reading stopped because the file could not be read.
  bool failed() const { return failed_; }

 private:
  std::FILE* file_;
  bool ended_ = false;
  bool too_long_ = false;
  bool failed_ = false;
  int line_number_ = 0;
};

// Shows why `reader` stopped before the end of `file` — a line too long, or
// a failed read — naming the file and the line. True when it did not stop
// early.
bool ReportEarlyStop(const TextLineReader& reader, const std::filesystem::path& file,
                     data::Interaction& interaction);

// The file's size in bytes, or nothing when it cannot be read.
std::optional<uintmax_t> FileSize(const std::filesystem::path& path);

}  // namespace tavrel::textio
