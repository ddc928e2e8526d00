// CapturedOutput: runs a command with its standard output and error captured.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace tavrel::cli {

struct CapturedOutput {
  int code;
  std::string out;
  std::string err;
};

// Runs `command` with two in-memory streams and returns its exit code and
// what it wrote to each.
inline CapturedOutput Capture(const std::function<int(std::FILE* out, std::FILE* err)>& command) {
  char* out_text = nullptr;
  size_t out_size = 0;
  char* err_text = nullptr;
  size_t err_size = 0;
  std::FILE* out = open_memstream(&out_text, &out_size);
  std::FILE* err = open_memstream(&err_text, &err_size);
  int code = command(out, err);
  std::fclose(out);
  std::fclose(err);
  CapturedOutput result{code, std::string(out_text, out_size), std::string(err_text, err_size)};
  std::free(out_text);
  std::free(err_text);
  return result;
}

}  // namespace tavrel::cli
