// LargeProject: the program directory and the large bid project that the
// project benchmarks open and save, built once per run outside any timing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ScratchDir.h"

namespace tavrel::bench {

class LargeProject {
 public:
  // Built on first use; null, with the reason on standard error, when it
  // could not be.
  static const LargeProject* Get();

  // Where benchmarks put what they write; removed when the program ends.
  const std::filesystem::path& scratch() const { return scratch_.path(); }
  // A program directory with the templates and the archive library.
  const std::filesystem::path& program_dir() const { return program_dir_; }
  // The project as SaveArchive stored it.
  const std::filesystem::path& archive() const { return archive_; }
  // The working directory after preparation, every table closed.
  const std::filesystem::path& work_dir() const { return work_dir_; }
  // The files of the working directory a save stores (*.DB?), and their size.
  const std::vector<std::filesystem::path>& stored_files() const { return stored_files_; }
  uint64_t stored_bytes() const { return stored_bytes_; }

 private:
  LargeProject() = default;
  bool Build();

  ScratchDir scratch_;
  std::filesystem::path program_dir_;
  std::filesystem::path archive_;
  std::filesystem::path work_dir_;
  std::vector<std::filesystem::path> stored_files_;
  uint64_t stored_bytes_ = 0;
};

}  // namespace tavrel::bench
