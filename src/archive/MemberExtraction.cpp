// MemberExtraction: one lock guards the schedule. A thread takes the oldest
// inflated chunk of a member nobody is writing (writes first, so that few
// chunks wait in memory), else the next chunk of a member nobody is
// inflating, starting a new member (largest first) only when every started
// one is busy. libzip hands over the stored bytes and they are inflated
// here, so that the checksum, which libzip would compute on the inflating
// thread, is computed on the writing one: a whole piece at a time when the
// member carries its piece table, else by zlib as a stream.
#include "archive/MemberExtraction.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "archive/ArchiveResult.h"
#include "archive/Crc32.h"
#include "archive/PieceInflation.h"
#include "archive/WorkerThreads.h"

namespace tavrel::archive {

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

namespace {

constexpr size_t kChunk = size_t{1} << 20;         // inflated bytes per task
constexpr size_t kInputBuffer = size_t{256} << 10;  // stored bytes read at a time
constexpr size_t kQueuedChunks = 4;                 // per member, waiting to be written
constexpr size_t kActiveMembers = 3;                // started and not yet finished

int CodeOfError(zip_error_t* error) {
  return CodeOfZipError(zip_error_code_zip(error), zip_error_code_system(error));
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

// The data of one member, in order. Stored and deflated members are read
// as stored and inflated here, their checksum left to the caller; any other
// method is left to libzip, which checks its checksum itself.
class MemberReader {
 public:
  MemberReader() = default;
  MemberReader(const MemberReader&) = delete;
  MemberReader& operator=(const MemberReader&) = delete;
  ~MemberReader() {
    if (inflating_) inflateEnd(&stream_);
    if (file_) zip_fclose(file_);
    if (archive_) zip_discard(archive_);  // opened for reading: nothing to write back
  }

  // Each member has an archive handle of its own: libzip's are not to be
  // shared between threads.
  int Open(const std::string& archive_path, zip_uint64_t index) {
    int error = 0;
    archive_ = zip_open(archive_path.c_str(), ZIP_RDONLY, &error);
    if (!archive_) return CodeOfZipError(error, 0);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, index, 0, &stat) != 0) return CodeOfError(zip_get_error(archive_));
    bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    bool plain = (stat.valid & ZIP_STAT_COMP_METHOD) &&
                 (stat.comp_method == ZIP_CM_DEFLATE || stat.comp_method == ZIP_CM_STORE);
    bool ours = !encrypted && plain && (stat.valid & ZIP_STAT_CRC);
    file_ = zip_fopen_index(archive_, index, ours ? ZIP_FL_COMPRESSED : 0);
    if (!file_) return CodeOfError(zip_get_error(archive_));
    library_checks_ = !ours;
    expected_crc_ = static_cast<uint32_t>(stat.crc);
    if (ours && stat.comp_method == ZIP_CM_DEFLATE) {
      if (std::optional<PieceTable> table = PieceTableOf(index, stat)) {
        pieces_ = std::make_unique<PieceInflater>(std::move(*table), stat.size);
        return pieces_->ready() ? kDone : kOutOfMemory;
      }
      if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) return kOutOfMemory;
      inflating_ = true;
      input_.resize(kInputBuffer);
    }
    return kDone;
  }

  // Replaces `chunk` with the member's next bytes, at most `limit` of them
  // (or, read in pieces, its next piece: never more than the member's
  // declared size leaves); an empty chunk at the end.
  int Next(std::vector<char>& chunk, size_t limit) {
    if (pieces_) return NextPiece(chunk);
    chunk.resize(limit);
    size_t filled = 0;
    int code = inflating_ ? Inflate(chunk.data(), limit, filled) : Read(chunk.data(), limit, filled);
    chunk.resize(filled);
    return code;
  }

  // Whether libzip checks the checksum (and the caller must not).
  bool library_checks() const { return library_checks_; }
  uint32_t expected_crc() const { return expected_crc_; }

 private:
  std::optional<PieceTable> PieceTableOf(zip_uint64_t index, const zip_stat_t& stat) {
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) return std::nullopt;
    zip_uint16_t length = 0;
    const zip_uint8_t* field =
        zip_file_extra_field_get_by_id(archive_, index, PieceTable::kFieldId, 0, &length, ZIP_FL_CENTRAL);
    if (!field) return std::nullopt;
    return DecodePieceTable(std::string_view(reinterpret_cast<const char*>(field), length), stat.size,
                            stat.comp_size);
  }

  int NextPiece(std::vector<char>& chunk) {
    chunk.clear();
    if (pieces_->done()) return kDone;
    input_.resize(pieces_->next_stored_size());
    size_t filled = 0;
    int code = Read(input_.data(), input_.size(), filled);
    if (code != kDone) return code;
    if (filled != input_.size()) return kArchiveDamaged;
    return pieces_->Inflate(std::string_view(input_.data(), filled), chunk);
  }

  int Read(char* out, size_t limit, size_t& filled) {
    while (filled < limit) {
      zip_int64_t n = zip_fread(file_, out + filled, limit - filled);
      if (n < 0) return CodeOfError(zip_file_get_error(file_));
      if (n == 0) break;
      filled += static_cast<size_t>(n);
    }
    return kDone;
  }

  int Inflate(char* out, size_t limit, size_t& filled) {
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = static_cast<uInt>(limit);
    while (stream_.avail_out > 0 && !ended_) {
      if (stream_.avail_in == 0) {
        zip_int64_t n = zip_fread(file_, input_.data(), input_.size());
        if (n < 0) return CodeOfError(zip_file_get_error(file_));
        if (n == 0) break;  // the stored data ends inside the stream
        stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
        stream_.avail_in = static_cast<uInt>(n);
      }
      int result = inflate(&stream_, Z_NO_FLUSH);
      if (result == Z_STREAM_END) ended_ = true;
      if (result == Z_MEM_ERROR) return kOutOfMemory;
      if (result != Z_OK && result != Z_STREAM_END) return kArchiveDamaged;
    }
    filled = limit - stream_.avail_out;
    if (filled == 0 && !ended_) return kArchiveDamaged;
    return kDone;
  }

  zip_t* archive_ = nullptr;
  zip_file_t* file_ = nullptr;
  z_stream stream_{};
  std::unique_ptr<PieceInflater> pieces_;  // a member read in pieces
  bool inflating_ = false;  // a deflated member, inflated here as a stream
  bool ended_ = false;      // the deflate stream has ended
  bool library_checks_ = false;
  uint32_t expected_crc_ = 0;
  std::vector<char> input_;
};

struct Member {
  const MemberJob* job = nullptr;
  std::unique_ptr<MemberReader> reader;
  int fd = -1;
  bool started = false;
  bool inflating = false;  // a thread is reading its next chunk
  bool writing = false;    // a thread is writing its oldest chunk
  bool ended = false;      // every chunk has been read
  bool finished = false;
  std::deque<std::vector<char>> chunks;  // read, not yet written
  uint64_t read = 0;
  uint32_t crc = 0;
};

class Extraction {
 public:
  Extraction(const std::string& archive_path, const std::vector<MemberJob>& jobs) : archive_path_(archive_path) {
    for (const MemberJob& job : jobs) {
      members_.emplace_back();
      members_.back().job = &job;
    }
    // The largest first: the others fill in around it.
    std::stable_sort(members_.begin(), members_.end(), [](const Member& a, const Member& b) {
      return a.job->declared_size > b.job->declared_size;
    });
    for (const MemberJob& job : jobs) total_ += job.declared_size;
  }

  ~Extraction() {
    for (Member& member : members_) {
      if (member.fd >= 0) ::close(member.fd);
    }
  }

  int Run(const std::function<void(double)>& progress) {
    RunOnWorkers([&](bool caller) { Work(caller ? &progress : nullptr); });
    // The helper may have done the last tasks (or all of them): the caller
    // reports where the extraction ended.
    if (code_ == kDone) progress(1.0);
    return code_;
  }

 private:
  void Work(const std::function<void(double)>* progress) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (code_ == kDone && finished_ < members_.size()) {
      if (Member* member = Writable()) {
        WriteChunk(*member, lock);
      } else if (Member* next = Readable()) {
        ReadChunk(*next, lock);
      } else {
        changed_.wait(lock);
      }
      if (progress && total_ > 0) {
        double fraction = static_cast<double>(written_) / static_cast<double>(total_);
        lock.unlock();
        (*progress)(fraction);
        lock.lock();
      }
    }
    changed_.notify_all();
  }

  Member* Writable() {
    for (Member& member : members_) {
      if (!member.writing && !member.chunks.empty()) return &member;
    }
    return nullptr;
  }

  Member* Readable() {
    size_t active = 0;
    for (Member& member : members_) {
      if (!member.started || member.finished) continue;
      ++active;
      if (!member.inflating && !member.ended && member.chunks.size() < kQueuedChunks) return &member;
    }
    if (active >= kActiveMembers) return nullptr;
    for (Member& member : members_) {
      if (!member.started) return &member;
    }
    return nullptr;
  }

  void WriteChunk(Member& member, std::unique_lock<std::mutex>& lock) {
    std::vector<char> chunk = std::move(member.chunks.front());
    member.chunks.pop_front();
    member.writing = true;
    lock.unlock();
    if (!member.reader->library_checks()) {
      member.crc = Crc32(member.crc, chunk.data(), chunk.size());
    }
    int failed = WriteAll(member.fd, chunk.data(), chunk.size());
    lock.lock();
    member.writing = false;
    written_ += chunk.size();
    if (failed != 0) Fail(CodeOfWriteError(failed));
    Settle(member);
  }

  void ReadChunk(Member& member, std::unique_lock<std::mutex>& lock) {
    bool starting = !member.started;
    member.started = member.inflating = true;
    lock.unlock();
    int code = starting ? Start(member) : kDone;
    std::vector<char> chunk;
    if (code == kDone) {
      // One byte more than is left is enough to tell that the data runs over.
      uint64_t left = member.job->declared_size - member.read;
      code = member.reader->Next(chunk, static_cast<size_t>(std::min<uint64_t>(kChunk, left + 1)));
      if (code == kDone && chunk.size() > left) code = kArchiveDamaged;
    }
    lock.lock();
    member.inflating = false;
    if (code != kDone) {
      Fail(code);
    } else if (chunk.empty()) {
      member.ended = true;
    } else {
      member.read += chunk.size();
      member.chunks.push_back(std::move(chunk));
    }
    Settle(member);
  }

  int Start(Member& member) {
    member.crc = 0;
    member.reader = std::make_unique<MemberReader>();
    int code = member.reader->Open(archive_path_, member.job->index);
    if (code != kDone) return code;
    member.fd = ::open(member.job->partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return member.fd < 0 ? CodeOfWriteError(errno) : kDone;
  }

  // Finishes a member whose every byte is written: its size and checksum
  // must be those the archive declares.
  void Settle(Member& member) {
    changed_.notify_all();
    if (member.finished || !member.ended || member.writing || member.inflating || !member.chunks.empty()) return;
    member.finished = true;
    ++finished_;
    bool ours = !member.reader->library_checks();
    uint32_t expected = member.reader->expected_crc();
    member.reader.reset();
    if (member.read != member.job->declared_size || (ours && member.crc != expected)) Fail(kArchiveDamaged);
    if (::close(member.fd) != 0) Fail(CodeOfWriteError(errno));
    member.fd = -1;
  }

  void Fail(int code) {
    if (code_ == kDone) code_ = code;
  }

  std::string archive_path_;
  std::vector<Member> members_;
  uint64_t total_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t finished_ = 0;
  uint64_t written_ = 0;
  int code_ = kDone;
};

}  // namespace

int ExtractMembers(const std::string& archive_path, const std::vector<MemberJob>& jobs,
                   const std::function<void(double)>& progress) {
  Extraction extraction(archive_path, jobs);
  return extraction.Run(progress);
}

}  // namespace tavrel::archive
