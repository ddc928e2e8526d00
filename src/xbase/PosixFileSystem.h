// PosixFileSystem: the FileSystem of the operating system.
#pragma once

#include "xbase/File.h"

namespace tavrel::xbase {

class PosixFileSystem final : public FileSystem {
 public:
  Result<std::unique_ptr<File>> Open(const std::filesystem::path& path,
                                     const OpenOptions& options) override;
  bool Exists(const std::filesystem::path& path) override;
  Status Remove(const std::filesystem::path& path) override;
  Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  Result<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& path) override;
};

// Compares two names byte by byte, folding ASCII letters only (code page 949
// bytes are never folded).
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace tavrel::xbase
