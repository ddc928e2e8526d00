/*
 * Runs a shell command through popen and collects everything it writes to standard output, in
 * 4096-byte reads until end of file.
 */
#include "support/CommandOutput.h"

#include <cstdio>

namespace tavrel::testing {

std::string CommandOutput(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace tavrel::testing
