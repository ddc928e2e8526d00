// UpdateCheck: whether the program offers an update at start-up — the
// version beside the program against the one in the update folder.
#pragma once

#include <filesystem>
#include <string>

namespace tavrel::app {

inline constexpr const char* kUpdateInfoFile = "UpDateInfo.INI";

// Key "ver" of section "Info" of UpDateInfo.INI in `program_dir`; empty when
// the file or the key is missing.
std::string LocalVersion(const std::filesystem::path& program_dir);

// Key "ver" of section "Info" of a downloaded UpDateInfo.INI; "Error" when
// it is missing, so such a file always differs from the local version.
std::string RemoteVersion(const std::filesystem::path& downloaded);

// The update folder's address, from key "UpdateFolder" of section "Info" of
// UpDateInfo.INI beside the program, ending in "/". Empty — no check — when
// the key is missing or the address is not HTTPS (what is downloaded from
// there decides whether a program is started), or does not name
// "TavrelUpdate" (the downloader ends at once on any other address).
std::string UpdateFolder(const std::filesystem::path& program_dir);

// The versions are compared as texts: any difference offers the update,
// an older remote version too.
inline bool OffersUpdate(const std::string& local, const std::string& remote) { return local != remote; }

}  // namespace tavrel::app
