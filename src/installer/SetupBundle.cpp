// SetupBundle: a trailer at the very end, so the program in front runs as it
// is and needs to know nothing of what follows it.
#include "installer/SetupBundle.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include "app/ArchiveLibrary.h"
#include "installer/Installation.h"

namespace tavrel::installer {

namespace fs = std::filesystem;

namespace {

// Eight marker bytes that end every bundle; HasSetupBundle and UnpackSetupBundle compare only
// these to tell a bundle from a plain program.
constexpr std::array<char, 8> kMagic = {'T', 'A', 'V', 'B', 'N', 'D', 'L', '1'};
// From the trailer's start, bytes 0–7 hold the library size, 8–15 the archive size, and 16–23 stay
// zero, while 24–31 hold kMagic, so the magic is the file's last eight bytes.
constexpr size_t kTrailerSize = 32;  // library size, archive size, reserved, magic

// Writes the value little-endian: 0x0102 puts 0x02 in at[0], 0x01 in at[1] and zero in the other
// six. GetU64 reads from at[7] down, so the two round-trip.
void PutU64(char* at, uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

uint64_t GetU64(const char* at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(at[i]);
  return value;
}

// Appends the whole of `file` to `out`. It gives NotFound when `file` cannot be opened and IoError
// when the stream fails during the copy.
Status Append(std::ofstream& out, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Status::NotFound(file.string() + ": cannot be read");
  out << in.rdbuf();
  return out ? Status::Ok() : Status::IoError(file.string() + ": cannot be copied");
}

// Copies `size` bytes starting at `offset` into a new `to`, 64 KiB at a time. If a read comes back
// empty, gcount is zero and the loop ends. Any shortfall leaves `size` above zero, so the result
// is IoError.
Status CopyRange(std::ifstream& in, uint64_t offset, uint64_t size, const fs::path& to) {
  in.seekg(static_cast<std::streamoff>(offset));
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  std::array<char, 1 << 16> buffer{};
  while (size > 0 && in && out) {
    auto chunk = static_cast<std::streamsize>(std::min<uint64_t>(size, buffer.size()));
    in.read(buffer.data(), chunk);
    out.write(buffer.data(), in.gcount());
    size -= static_cast<uint64_t>(in.gcount());
    if (in.gcount() == 0) break;
  }
  out.close();
  return size == 0 && out ? Status::Ok() : Status::IoError(to.string() + ": cannot be written");
}

}  // namespace

Status WriteSetupBundle(const fs::path& program, const fs::path& library, const fs::path& archive,
                        const fs::path& out) {
  std::error_code error;
  // Both sizes are taken before `out` is opened, so a missing library or archive fails without
  // creating the bundle. The archive's size is not asked for once the library's has failed.
  uint64_t library_size = fs::file_size(library, error);
  uint64_t archive_size = error ? 0 : fs::file_size(archive, error);
  if (error) return Status::NotFound(error.message());
  {
    // The inner block closes this stream before the permissions are changed.
    std::ofstream bundle(out, std::ios::binary | std::ios::trunc);
    TAVREL_RETURN_IF_ERROR(Append(bundle, program));
    TAVREL_RETURN_IF_ERROR(Append(bundle, library));
    TAVREL_RETURN_IF_ERROR(Append(bundle, archive));
    std::array<char, kTrailerSize> trailer{};
    PutU64(trailer.data(), library_size);
    PutU64(trailer.data() + 8, archive_size);
    std::memcpy(trailer.data() + 24, kMagic.data(), kMagic.size());
    // The trailer goes last, after the three copies, so its sizes describe the two files just in
    // front of it.
    bundle.write(trailer.data(), trailer.size());
    bundle.close();
    if (!bundle) return Status::IoError(out.string() + ": cannot be written");
  }
  // Sets rwxr-xr-x so the bundle runs like the program at its front. A failure here returns
  // IoError, even though the file itself is complete.
  fs::permissions(out,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  error);
  return error ? Status::IoError(out.string() + ": " + error.message()) : Status::Ok();
}

bool HasSetupBundle(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  // A file shorter than a trailer cannot carry one. Opening with ate makes tellg return the
  // length.
  if (!in || static_cast<uint64_t>(in.tellg()) < kTrailerSize) return false;
  std::array<char, kMagic.size()> magic{};
  in.seekg(-static_cast<std::streamoff>(magic.size()), std::ios::end);
  in.read(magic.data(), magic.size());
  return in && magic == kMagic;
}

Result<bool> UnpackSetupBundle(const fs::path& self, const fs::path& into) {
  std::ifstream in(self, std::ios::binary | std::ios::ate);
  if (!in) return Status::NotFound(self.string() + ": cannot be read");
  auto length = static_cast<uint64_t>(in.tellg());
  if (length < kTrailerSize) return false;
  std::array<char, kTrailerSize> trailer{};
  in.seekg(static_cast<std::streamoff>(length - kTrailerSize));
  in.read(trailer.data(), trailer.size());
  // A short or unmarked file is a plain program and gives false, not an error.
  if (!in || std::memcmp(trailer.data() + 24, kMagic.data(), kMagic.size()) != 0) return false;
  uint64_t library_size = GetU64(trailer.data());
  uint64_t archive_size = GetU64(trailer.data() + 8);
  uint64_t payload = length - kTrailerSize;
  // The test is split so no sum can overflow. With length 1000 the payload is 968; sizes 100 and
  // 200 pass. That puts the archive at 768 and the library at 668, and the program fills bytes
  // 0–667.
  if (library_size > payload || archive_size > payload - library_size) {
    return Status::Corruption(self.string() + ": the bundle names more than the file holds");
  }
  uint64_t archive_at = payload - archive_size;
  uint64_t library_at = archive_at - library_size;
  // The library is written first and then the archive; the first failure stops the unpacking.
  TAVREL_RETURN_IF_ERROR(
      CopyRange(in, library_at, library_size, into / app::ArchiveLibrary::kFileName));
  TAVREL_RETURN_IF_ERROR(CopyRange(in, archive_at, archive_size, into / kSettingArchive));
  return true;
}

}  // namespace tavrel::installer
