// UpdateManifest: what the update folder's version file promises about the
// update file, checked before the file is started.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "xbase/Result.h"
#include "xbase/Status.h"

namespace tavrel::updater {

// The version file of the update folder (the one the start-up check
// compares) and the update file beside it. The file's name is ours, never
// taken from what the server sends.
inline constexpr const char* kVersionFile = "UpDateInfo.INI";
inline constexpr const char* kUpdateFile = "TavrelUpdate.run";

struct UpdateManifest {
  std::string version;  // key "ver"
  uint64_t size = 0;    // key "size": the update file's length in bytes
  std::string sha256;   // key "sha256": its SHA-256, 64 lower-case hex digits
};

// Reads section "Info" of a downloaded version file. InvalidArgument, with
// the Korean reason the window shows, when the size or the checksum is
// missing or malformed: an update that cannot be checked is not started.
Result<UpdateManifest> ReadUpdateManifest(const std::filesystem::path& version_file);

// Whether a received update file of `size` bytes with SHA-256 `sha256` (hex,
// any case) is the one the manifest names; Corruption with the reason
// otherwise ("다운로드가 중간에 끊겼습니다", "파일의 검사값이 맞지 않습니다").
Status CheckUpdateFile(const UpdateManifest& manifest, uint64_t size, std::string_view sha256);

}  // namespace tavrel::updater
