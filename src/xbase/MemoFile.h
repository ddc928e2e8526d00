// MemoFile: the memo companion of a table (.DBT, dBASE III and IV forms; .FPT
// read-only), addressed by block number.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/DbfHeader.h"
#include "xbase/File.h"

namespace tavrel::xbase {

class MemoFile {
 public:
  // Largest memo the engine reads or writes; a longer one is reported as
  // corrupt rather than allocated.
  static constexpr uint64_t kMaxMemoLength = 64u << 20;

  // Opens an existing memo file of `format` belonging to a table of
  // `dbf_version`.
  static Result<std::unique_ptr<MemoFile>> Open(FileSystem& fs, const std::filesystem::path& path,
                                                MemoFormat format, uint8_t dbf_version);
  // Creates an empty dBASE III memo file (a 512-byte header, next block 1).
  static Status Create(FileSystem& fs, const std::filesystem::path& path);

  // The text stored from `block`; block 0 is the empty memo. Corruption when
  // the block lies outside the file or its length is impossible.
  Result<std::string> Read(uint32_t block);
  // Stores `text` in new blocks at the end of the file and returns the first
  // block (0 for an empty text). NotSupported for FoxPro memo files.
  Result<uint32_t> Write(std::string_view text);
  // Empties the file, keeping its header form.
  Status Zap();

  bool IsWritable() const;
  const std::filesystem::path& path() const { return path_; }

 private:
  MemoFile(std::unique_ptr<File> file, std::filesystem::path path, MemoFormat format,
           bool dbase4, uint32_t block_size);

  Result<std::string> ReadDbt(uint64_t offset, uint64_t file_size);
  Result<std::string> ReadFpt(uint64_t offset, uint64_t file_size);

  std::unique_ptr<File> file_;
  std::filesystem::path path_;
  MemoFormat format_;
  bool dbase4_;  // dBASE IV blocks: FF FF 08 00, then the length
  uint32_t block_size_;
};

}  // namespace tavrel::xbase
