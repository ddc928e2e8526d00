// Parcel32: the four archive operations on libzip, each classified and
// reported through the host before it returns.
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "archive/ArchiveResult.h"
#include "archive/parcel32.h"

namespace tavrel::archive {
namespace {

namespace fs = std::filesystem;

struct Host {
  ParcelMessageFunction message = nullptr;
  ParcelProgressFunction progress = nullptr;
  void* context = nullptr;
};

Host& TheHost() {
  static Host host;
  return host;
}

std::string Convert(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char buffer[512];
  while (in_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    out += '?';  // a byte that does not convert
    ++in;
    --in_left;
  }
  iconv_close(cd);
  return out;
}

std::string ToCp949(std::string_view utf8) { return Convert(utf8, "CP949", "UTF-8"); }

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// The file-name part of a stored name or a path: after its last '/' or '\'.
std::string FileNamePart(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Reports a result through the host and turns it into the export's result.
int32_t Finish(int code, const char* word) {
  ResultMessage result = Classify(code, word);
  if (!result.text.empty()) {
    const char* title = result.error_box ? "Error" : "Information";
    Host& host = TheHost();
    if (host.message) {
      host.message(host.context, ToCp949(result.text).c_str(), title, result.error_box ? 1 : 0);
    } else {
      std::fprintf(stderr, "parcel32: %s: %s\n", title, result.text.c_str());
    }
  }
  return result.classification == Classification::kFailed ? 2 : 0;
}

// The progress display of one operation, closed when it goes out of scope.
class Progress {
 public:
  Progress(const std::string& caption, bool visible) {
    Host& host = TheHost();
    if (host.progress) host.progress(host.context, 0, caption.c_str(), visible ? 1 : 0, 0);
  }
  ~Progress() {
    Host& host = TheHost();
    if (host.progress) host.progress(host.context, 2, "", 0, 100);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Percent(double fraction) {
    int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
    if (percent == last_) return;
    last_ = percent;
    Host& host = TheHost();
    if (host.progress) host.progress(host.context, 1, "", 0, percent);
  }

 private:
  int last_ = -1;
};

std::string DefaultCaption(const char* caption, const char* utf8_prefix, const std::string& archive) {
  std::string given = Text(caption);
  if (!given.empty()) return given;
  return ToCp949(utf8_prefix) + FileNamePart(archive);
}

int CodeOfZipError(int zip_error, int system_error) {
  switch (zip_error) {
    case ZIP_ER_NOENT: return kArchiveMissing;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ZLIB: return kArchiveDamaged;
    case ZIP_ER_MEMORY: return kOutOfMemory;
    case ZIP_ER_TMPOPEN: return kTemporaryFile;
    case ZIP_ER_READ: return kReadError;
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME: return system_error == ENOSPC ? kDiskFull : kWriteError;
    case ZIP_ER_OPEN: return kCannotAccess;
    default: return kOtherError;
  }
}

int CodeOf(zip_t* archive) {
  zip_error_t* error = zip_get_error(archive);
  return CodeOfZipError(zip_error_code_zip(error), zip_error_code_system(error));
}

bool IsStoredExtension(const std::string& name) {
  std::string extension = fs::path(name).extension().string();
  for (const char* stored : {".ZIP", ".LZH", ".ARC", ".ARJ", ".ZOO"}) {
    if (SameName(extension, stored)) return true;
  }
  return false;
}

void ReportWriteProgress(zip_t*, double fraction, void* user) {
  static_cast<Progress*>(user)->Percent(fraction);
}

int Create(const std::string& archive_path, const std::vector<std::string>& files, Progress& progress) {
  std::set<std::string> names;
  for (const std::string& file : files) {
    std::string upper = FileNamePart(file);
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if (!names.insert(upper).second) return kNamesRepeated;
    if (!fs::is_regular_file(file)) return kCannotAccess;
  }
  int error = 0;
  zip_t* archive = zip_open(archive_path.c_str(), ZIP_CREATE, &error);
  if (!archive) return error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS ? kArchiveDamaged : kCannotAccess;
  for (const std::string& file : files) {
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, 0);  // 0: to the end
    if (!source) {
      zip_discard(archive);
      return kCannotAccess;
    }
    std::string name = FileNamePart(file);
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW);
    if (index < 0) {
      zip_source_free(source);
      int code = CodeOf(archive);
      zip_discard(archive);
      return code;
    }
    bool stored = IsStoredExtension(name);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             stored ? 0 : 6);
  }
  zip_register_progress_callback_with_state(archive, 0.01, ReportWriteProgress, nullptr, &progress);
  // libzip writes a temporary file beside the archive and renames it into
  // place, so a failed save leaves the old archive whole.
  if (zip_close(archive) != 0) {
    int code = CodeOf(archive);
    zip_discard(archive);
    return code;
  }
  return kDone;
}

int CodeOfWriteError(int system_error) { return system_error == ENOSPC ? kDiskFull : kWriteError; }

// Writes all of `data` to `fd`; the errno of a failure, else 0.
int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

// Writes one member into `target` through a file beside it. Straight to the
// file descriptor: the buffer is large enough that a stream's own buffering
// would only add a copy, and every write and the close are checked.
int ExtractMember(zip_t* archive, zip_uint64_t index, const fs::path& target, std::vector<char>& buffer) {
  zip_file_t* member = zip_fopen_index(archive, index, 0);
  if (!member) return CodeOf(archive);
  fs::path partial = target;
  partial += ".unzipping";
  int code = kDone;
  int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) code = CodeOfWriteError(errno);
  while (code == kDone) {
    zip_int64_t n = zip_fread(member, buffer.data(), buffer.size());
    if (n < 0) {
      zip_error_t* error = zip_file_get_error(member);
      code = CodeOfZipError(zip_error_code_zip(error), zip_error_code_system(error));
      break;
    }
    if (n == 0) break;
    if (int failed = WriteAll(fd, buffer.data(), static_cast<size_t>(n)); failed != 0) {
      code = CodeOfWriteError(failed);
    }
  }
  if (fd >= 0 && ::close(fd) != 0 && code == kDone) code = CodeOfWriteError(errno);
  zip_fclose(member);
  std::error_code error;
  if (code == kDone) fs::rename(partial, target, error);
  if (code != kDone || error) {
    fs::remove(partial, error);
    return code == kDone ? kWriteError : code;
  }
  return kDone;
}

int Extract(const std::string& archive_path, const std::string& member_name, const std::string& target_dir,
            Progress& progress) {
  if (!fs::exists(archive_path)) return kArchiveMissing;
  int error = 0;
  zip_t* archive = zip_open(archive_path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return CodeOfZipError(error, 0);
  zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count <= 0) {
    zip_close(archive);
    return kNothingToDo;
  }
  std::error_code made;
  fs::create_directories(target_dir, made);
  if (made || !fs::is_directory(target_dir)) {
    zip_close(archive);
    return kCannotMakeDirectory;
  }
  int code = kDone;
  int extracted = 0;
  std::vector<char> buffer(1 << 20);
  for (zip_int64_t i = 0; i < count && code == kDone; ++i) {
    const char* stored = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!stored) continue;
    // Whatever directories a stored name carries, the member lands in the
    // target directory itself, and never outside it.
    std::string name = FileNamePart(stored);
    if (name.empty() || name == "." || name == "..") continue;
    if (!member_name.empty() && !SameName(name, FileNamePart(member_name))) continue;
    code = ExtractMember(archive, static_cast<zip_uint64_t>(i), fs::path(target_dir) / name, buffer);
    ++extracted;
    progress.Percent(static_cast<double>(i + 1) / static_cast<double>(count));
  }
  zip_close(archive);
  if (code == kDone && extracted == 0) return kNothingMatched;
  return code;
}

int Delete(const std::string& archive_path, const std::vector<std::string>& names) {
  if (!fs::exists(archive_path)) return kArchiveMissing;
  int error = 0;
  zip_t* archive = zip_open(archive_path.c_str(), 0, &error);
  if (!archive) return CodeOfZipError(error, 0);
  int deleted = 0;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* stored = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!stored) continue;
    for (const std::string& name : names) {
      if (SameName(FileNamePart(stored), FileNamePart(name)) || SameName(stored, name)) {
        zip_delete(archive, static_cast<zip_uint64_t>(i));
        ++deleted;
        break;
      }
    }
  }
  if (zip_close(archive) != 0) {
    int code = CodeOf(archive);
    zip_discard(archive);
    return code;
  }
  return deleted == 0 ? kNothingMatched : kDone;
}

std::vector<std::string> Strings(const char* const* values, int32_t count) {
  std::vector<std::string> strings;
  for (int32_t i = 0; values && i < count; ++i) {
    std::string value = Text(values[i]);
    if (!value.empty()) strings.push_back(value);
  }
  return strings;
}

}  // namespace
}  // namespace tavrel::archive

using namespace tavrel::archive;

extern "C" {

void ParcelSetHost(ParcelMessageFunction message, ParcelProgressFunction progress, void* context) {
  TheHost() = {message, progress, context};
}

int32_t ZipCreateRtn(int32_t show_window, const char* caption, const char* archive_path,
                     const char* const* file_paths, int32_t file_count) {
  std::string archive = Text(archive_path);
  Progress progress(DefaultCaption(caption, "압축 하기 - ", archive), show_window != 0);
  return Finish(Create(archive, Strings(file_paths, file_count), progress), "Adding");
}

int32_t UnZipRtn(int32_t show_window, const char* caption, const char* archive_path, const char* member_name,
                 const char* target_dir) {
  std::string archive = Text(archive_path);
  Progress progress(DefaultCaption(caption, "압축 풀기 - ", archive), show_window != 0);
  return Finish(Extract(archive, Text(member_name), Text(target_dir), progress), "extracting");
}

int32_t DeleteZipRtn(const char* archive_path, const char* const* member_names, int32_t count) {
  return Finish(Delete(Text(archive_path), Strings(member_names, count)), "deleting");
}

int32_t ZipFileCountRtn(const char* archive_path, ParcelNameList** names) {
  if (names) *names = nullptr;
  int error = 0;
  zip_t* archive = zip_open(Text(archive_path).c_str(), ZIP_RDONLY, &error);
  if (!archive) return 0;
  std::vector<std::string> stored;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    stored.push_back(name ? name : "");
  }
  zip_close(archive);
  if (names) {
    // One block: the list, the pointer array, then the strings.
    size_t bytes = sizeof(ParcelNameList) + stored.size() * sizeof(char*);
    for (const std::string& name : stored) bytes += name.size() + 1;
    char* block = static_cast<char*>(std::malloc(bytes));
    if (block) {
      auto* list = reinterpret_cast<ParcelNameList*>(block);
      auto* pointers = reinterpret_cast<const char**>(block + sizeof(ParcelNameList));
      char* text = block + sizeof(ParcelNameList) + stored.size() * sizeof(char*);
      for (size_t i = 0; i < stored.size(); ++i) {
        std::memcpy(text, stored[i].c_str(), stored[i].size() + 1);
        pointers[i] = text;
        text += stored[i].size() + 1;
      }
      list->count = static_cast<int32_t>(stored.size());
      list->names = pointers;
      *names = list;
    }
  }
  return static_cast<int32_t>(stored.size());
}

void ParcelFreeNameList(ParcelNameList* list) { std::free(list); }

}  // extern "C"
