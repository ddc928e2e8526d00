/*
 * Reads a text project file line by line for the import. Next returns each line without its ending
 * and counts lines; when it stops, the too_long and failed flags let ReportEarlyStop decide
 * whether to warn the user, and FileSize gives the byte count for the progress bar.
 */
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
    failed_ = std::ferror(file_) != 0;
    return false;
  }
  ++line_number_;
  while (c != EOF && c != '\n' && c != '\r') {
    // Checked before each byte is added: a line of exactly kMaxLineLength bytes is kept, and one
    // more byte stops reading as too long.
    if (line.size() == kMaxLineLength) {
      ended_ = too_long_ = true;
      line.clear();
      return false;
    }
    line.push_back(static_cast<char>(c));
    c = std::getc(file_);
  }
  if (c == EOF && std::ferror(file_)) {
    ended_ = failed_ = true;
    return false;
  }
  // CR LF counts as one ending; a lone CR ends the line and the byte after it is put back.
  if (c == '\r') {
    int next = std::getc(file_);
    if (next != '\n' && next != EOF) std::ungetc(next, file_);
  }
  // A blank line ends reading as end of file does: in "A\r\n\r\nB" only "A" is returned.
  if (line.empty()) ended_ = true;
  return !line.empty();
}

bool ReportEarlyStop(const TextLineReader& reader, const std::filesystem::path& file,
                     data::Interaction& interaction) {
  if (!reader.too_long() && !reader.failed()) return true;
  std::string where = file.filename().string() + " " + std::to_string(reader.line_number());
  std::string text = reader.too_long()
                         ? where + data::Cp949Text("행이 너무 깁니다. 올바른 텍스트 내역 파일이 아닙니다.")
                         : file.filename().string() + data::Cp949Text(" 파일을 읽을 수 없습니다.");
  interaction.ShowMessage(text + data::Cp949Text("\r\r확인하신 후 다시 작업 하십시오."), data::Cp949Text("확인"),
                          data::Icon::kWarning);
  return false;
}

std::optional<uintmax_t> FileSize(const std::filesystem::path& path) {
  std::error_code error;
  uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

}  // namespace tavrel::textio
