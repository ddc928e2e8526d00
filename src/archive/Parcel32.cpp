// Parcel32: the four archive operations on libzip, each classified and
// reported through the host before it returns.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/ArchiveCreation.h"
#include "archive/ArchiveResult.h"
#include "archive/ExtractionLimits.h"
#include "archive/MemberExtraction.h"
#include "archive/MemberSelection.h"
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

int CodeOf(zip_t* archive) {
  zip_error_t* error = zip_get_error(archive);
  return CodeOfZipError(zip_error_code_zip(error), zip_error_code_system(error));
}

// The code of the archive's last error; the archive is dropped unwritten.
int Discard(zip_t* archive) {
  int code = CodeOf(archive);
  zip_discard(archive);
  return code;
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
  std::vector<MemberFile> members;
  for (const std::string& file : files) members.push_back({file, FileNamePart(file), IsStoredExtension(file)});
  // A new archive, the save's case, is written on both cores; members are
  // added to an existing one by libzip.
  std::error_code error_code;
  if (!files.empty() && !fs::exists(archive_path, error_code) && !error_code && FitsNewArchive(members)) {
    return CreateNewArchive(archive_path, members, [&](double fraction) { progress.Percent(fraction); });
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
      return Discard(archive);
    }
    bool stored = IsStoredExtension(name);
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 stored ? 0 : 6) != 0) {
      return Discard(archive);
    }
  }
  // Without the callback the archive is written all the same, only with a
  // progress bar that stands still; so its failure is no reason to stop.
  zip_register_progress_callback_with_state(archive, 0.01, ReportWriteProgress, nullptr, &progress);
  // libzip writes a temporary file beside the archive and renames it into
  // place, so a failed save leaves the old archive whole.
  if (zip_close(archive) != 0) return Discard(archive);
  return kDone;
}

// A member that one extraction writes: its place in the archive, the file
// name it is written under, and the sizes it declares.
struct ChosenMember {
  zip_uint64_t index = 0;
  std::string name;
  DeclaredMember declared;
};

// Whether a member was stored as a symbolic link (by a Unix zip with its
// links kept). Its data is the link's target, not a file of ours: no archive
// we make holds one, so it counts as damaged rather than being written out.
bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The members `selection` asks for, in archive order. Of several with the same
// file name only the last is kept, as writing them one after the other would
// leave it. Entries whose header cannot be read are passed over, as they
// always were; a member without its sizes is damaged.
int ChooseMembers(zip_t* archive, zip_int64_t count, const MemberSelection& selection,
                  std::vector<ChosenMember>& chosen) {
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0) continue;
    if (!(stat.valid & ZIP_STAT_NAME) || !stat.name) continue;
    // Whatever directories a stored name carries, the member lands in the
    // target directory itself, and never outside it.
    std::string name = FileNamePart(stat.name);
    if (name.empty() || name == "." || name == ".." || !selection.Takes(name)) continue;
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) return kArchiveDamaged;
    if (IsSymbolicLink(archive, static_cast<zip_uint64_t>(i))) return kArchiveDamaged;
    std::erase_if(chosen, [&](const ChosenMember& earlier) { return earlier.name == name; });
    chosen.push_back({static_cast<zip_uint64_t>(i), name, {stat.size, stat.comp_size}});
  }
  return kDone;
}

// The space available to us where `directory` is, or would be made.
std::optional<uint64_t> FreeBytesFor(const fs::path& directory) {
  std::error_code error;
  fs::path existing = fs::absolute(directory, error);
  if (error) return std::nullopt;
  while (!fs::exists(existing, error) && existing.has_relative_path()) existing = existing.parent_path();
  struct statvfs info {};
  if (statvfs(existing.c_str(), &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

int CheckChosen(zip_int64_t count, const std::vector<ChosenMember>& chosen, const fs::path& target_dir) {
  std::vector<DeclaredMember> declared;
  for (const ChosenMember& member : chosen) declared.push_back(member.declared);
  return CheckDeclaredMembers(static_cast<uint64_t>(count), declared, FreeBytesFor(target_dir));
}

fs::path PartialName(const fs::path& target_dir, const std::string& name) {
  return target_dir / (name + ".unzipping");
}

// Renames the complete partial files to their members' names. Shorter names
// go first: a member's partial file is its name + ".unzipping", which can be
// the name of another member only when that one is longer, so the partial
// file is out of the way before the longer member is put there.
int PutInPlace(std::vector<ChosenMember> chosen, const fs::path& target_dir) {  // a copy, to sort
  std::stable_sort(chosen.begin(), chosen.end(), [](const ChosenMember& a, const ChosenMember& b) {
    return a.name.size() < b.name.size();
  });
  for (const ChosenMember& member : chosen) {
    std::error_code error;
    fs::rename(PartialName(target_dir, member.name), target_dir / member.name, error);
    if (error) return kWriteError;
  }
  return kDone;
}

// Writes every chosen member beside its final name and puts them in place
// only when all are complete, so that a failed extraction leaves no member
// behind and the files it would have replaced as they were.
int WriteMembers(const std::string& archive_path, const std::vector<ChosenMember>& chosen,
                 const fs::path& target_dir, Progress& progress) {
  std::vector<MemberJob> jobs;
  for (const ChosenMember& member : chosen) {
    jobs.push_back({member.index, PartialName(target_dir, member.name), member.declared.size});
  }
  int code = ExtractMembers(archive_path, jobs, [&](double fraction) { progress.Percent(fraction); });
  if (code == kDone) code = PutInPlace(chosen, target_dir);
  if (code != kDone) {
    // After a failed rename some of these are gone already, and members not
    // yet started were never made. One that cannot be removed keeps its
    // ".unzipping" name and is never taken for a member, so the result of
    // remove() changes nothing here.
    std::error_code ignored;
    for (const MemberJob& job : jobs) fs::remove(job.partial, ignored);
  }
  return code;
}

int MakeTargetDirectory(const fs::path& target_dir) {
  std::error_code made;
  fs::create_directories(target_dir, made);
  return made || !fs::is_directory(target_dir) ? kCannotMakeDirectory : kDone;
}

// Extracts the members `names` asks for. Everything that can be known from the
// archive's directory is checked before anything is written.
int Extract(const std::string& archive_path, const std::string& names, const std::string& target_dir,
            Progress& progress) {
  if (!fs::exists(archive_path)) return kArchiveMissing;
  int error = 0;
  zip_t* archive = zip_open(archive_path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return CodeOfZipError(error, 0);
  zip_int64_t count = zip_get_num_entries(archive, 0);
  std::vector<ChosenMember> chosen;
  int code = count <= 0 ? kNothingToDo : ChooseMembers(archive, count, MemberSelection(names), chosen);
  if (code == kDone && chosen.empty()) code = kNothingMatched;
  if (code == kDone) code = CheckChosen(count, chosen, target_dir);
  if (code == kDone) code = MakeTargetDirectory(target_dir);
  if (code == kDone) code = WriteMembers(archive_path, chosen, target_dir, progress);
  zip_discard(archive);  // opened for reading: nothing to write back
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
        // A member that cannot be marked would stay in the archive while the
        // call reported it gone.
        if (zip_delete(archive, static_cast<zip_uint64_t>(i)) != 0) return Discard(archive);
        ++deleted;
        break;
      }
    }
  }
  if (zip_close(archive) != 0) return Discard(archive);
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
  zip_discard(archive);  // opened for reading: nothing to write back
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
