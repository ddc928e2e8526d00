// TextFileWriter: a text project file written line by line, each line ended
// with CR LF, through the engine's file seam. A file is either finished in
// full or removed: one that cannot be written, or that is given up before
// Finish, never stays behind half written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/File.h"
#include "xbase/Status.h"

namespace tavrel::textio {

class TextFileWriter {
 public:
  // `fs` must outlive the writer.
  explicit TextFileWriter(xbase::FileSystem& fs = *xbase::FileSystem::Default()) : fs_(fs) {}
  // Removes a file that was created and not finished.
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Creates `path`, replacing a file of that name. IoError (naming the path)
  // when it cannot be made.
  Status Create(const std::filesystem::path& path);
  // Adds `line` and CR LF. Lines are gathered and written in blocks, so a
  // failure may only show at a later line or at Finish.
  Status WriteLine(std::string_view line);
  // Writes what is gathered, syncs and closes. The file is complete only
  // when this returns OK; otherwise it is removed.
  Status Finish();

 private:
  Status Flush();
  void Discard();

  xbase::FileSystem& fs_;
  std::filesystem::path path_;
  std::unique_ptr<xbase::File> file_;
  std::string pending_;
  uint64_t written_ = 0;
};

}  // namespace tavrel::textio
