// ScratchDir: a fresh directory on disk for one benchmark run, removed with
// everything in it.
#pragma once

#include <filesystem>

namespace tavrel::bench {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tavrel::bench
