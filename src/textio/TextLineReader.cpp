#include "textio/TextLineReader.h"

#include <system_error>

namespace tavrel::textio {

TextLineReader::TextLineReader(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "rb")) {}

TextLineReader::~TextLineReader() {
  if (file_) std::fclose(file_);
}

bool TextLineReader::Next(std::string& line) {
  line.clear();
  if (!file_ || ended_) return false;
  int c = std::getc(file_);
  if (c == EOF) {
    ended_ = true;
    return false;
  }
  while (c != EOF && c != '\n' && c != '\r') {
    line.push_back(static_cast<char>(c));
    c = std::getc(file_);
  }
  if (c == '\r') {
    int next = std::getc(file_);
    if (next != '\n' && next != EOF) std::ungetc(next, file_);
  }
  if (line.empty()) ended_ = true;
  return !line.empty();
}

std::optional<uintmax_t> FileSize(const std::filesystem::path& path) {
  std::error_code error;
  uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

}  // namespace tavrel::textio
