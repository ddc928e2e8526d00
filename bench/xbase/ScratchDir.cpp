// ScratchDir: mkdtemp under the system's temporary directory, so the tables
// live on a real file system (set TMPDIR to measure another disk).
#include "ScratchDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace tavrel::bench {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavrel::bench
