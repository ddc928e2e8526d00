// UpdateManifest: strict about its two numbers; a file that is not exactly
// what was promised is no update.
#include "updater/UpdateManifest.h"

#include <charconv>

#include "data/IniFile.h"

namespace tavrel::updater {

namespace {

// Folds only A to F to lower case and leaves every other character as it is, so IsSha256 still
// refuses non-hex input while a checksum written in upper case compares equal to one written in
// lower case.
std::string LowerHex(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Expects text already passed through LowerHex: exactly 64 characters, each a lower-case hex
// digit.
bool IsSha256(std::string_view hex) {
  return hex.size() == 64 && hex.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

Result<UpdateManifest> ReadUpdateManifest(const std::filesystem::path& version_file) {
  data::IniFile ini = data::IniFile::Load(version_file);
  UpdateManifest manifest;
  manifest.version = ini.Read("Info", "ver");
  std::string size = ini.Read("Info", "size");
  // from_chars takes plain decimal digits only, so a sign, a blank or a value past uint64_t fails,
  // and the end check refuses trailing text: "12x" stops at 'x'.
  auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), manifest.size);
  if (size.empty() || error != std::errc() || end != size.data() + size.size() ||
      manifest.size == 0) {
    return Status::InvalidArgument("업데이트 정보에 파일 크기가 없습니다.");
  }
  manifest.sha256 = LowerHex(ini.Read("Info", "sha256"));
  if (!IsSha256(manifest.sha256))
    return Status::InvalidArgument("업데이트 정보에 검사값(SHA-256)이 없습니다.");
  return manifest;
}

Status CheckUpdateFile(const UpdateManifest& manifest, uint64_t size, std::string_view sha256) {
  // The sizes are compared before the checksum, so a caller that passes an empty checksum for a
  // transfer it knows is short or long gets the size reason, never a checksum mismatch.
  if (size < manifest.size) return Status::Corruption("다운로드가 중간에 끊겼습니다.");
  if (size > manifest.size) return Status::Corruption("받은 파일의 크기가 맞지 않습니다.");
  if (LowerHex(sha256) != manifest.sha256)
    return Status::Corruption("받은 파일의 검사값(SHA-256)이 맞지 않습니다.");
  return Status::Ok();
}

}  // namespace tavrel::updater
