// UninstallList: UnInst.dat, the record of what an installation unpacked —
// fixed records of 502 bytes, no header (docs/formats/uninst-dat.md).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Result.h"
#include "xbase/Status.h"

namespace tavrel::installer {

inline constexpr const char* kUninstallListFile = "UnInst.dat";
inline constexpr size_t kUninstallRecordSize = 502;
inline constexpr size_t kUninstallSlotSize = 251;  // a length byte and up to 250 bytes
// The name of the list's own, last record.
inline constexpr const char* kUninstallListRecordName = "/UnInst.dat";

struct UninstallRecord {
  std::string directory;  // the installation directory
  std::string file;       // a path relative to it, with "/"; the last record names "/UnInst.dat"
};

// One record: each string in its 251-byte slot behind its length byte, the
// rest of the slot zero. InvalidArgument when a string is longer than 250 bytes.
Result<std::string> EncodeUninstallRecord(const UninstallRecord& record);

// Every record of a list file; Corruption when its length is not a whole
// number of records or a length byte runs past its slot.
Result<std::vector<UninstallRecord>> ReadUninstallList(const std::filesystem::path& file);

// Writes a list record by record, as members are unpacked.
class UninstallListWriter {
 public:
  // Creates (replacing) the list `file` for the installation `directory`.
  static Result<UninstallListWriter> Create(const std::filesystem::path& file,
                                            std::string directory);
  UninstallListWriter(UninstallListWriter&& other) noexcept;
  UninstallListWriter& operator=(UninstallListWriter&&) = delete;
  UninstallListWriter(const UninstallListWriter&) = delete;
  ~UninstallListWriter();

  // Appends the record of `relative_file`.
  Status Append(std::string_view relative_file);
  // Appends the list's own record and closes the file.
  Status Finish();
  // Closes and deletes the file (a failed installation leaves no list).
  void Discard();

 private:
  UninstallListWriter(std::FILE* file, std::filesystem::path path, std::string directory)
      : file_(file), path_(std::move(path)), directory_(std::move(directory)) {}

  std::FILE* file_;
  std::filesystem::path path_;
  std::string directory_;
};

}  // namespace tavrel::installer
