// ArchiveCreation: pieces are numbered across all members; a thread takes
// the oldest finished piece when it is next in the file and nobody is
// writing, else compresses the next piece, never more than a few ahead of
// the writing, so memory stays a few pieces whatever the files' sizes. A
// member's local header is written with its first piece and its checksum
// and sizes filled in after its last; its central directory entry carries
// the pieces' stored sizes, so that a reader can inflate them one by one.
#include "archive/ArchiveCreation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "archive/ArchiveResult.h"
#include "archive/Crc32.h"
#include "archive/DeflateBlocks.h"
#include "archive/PieceTable.h"
#include "archive/WorkerThreads.h"

namespace tavrel::archive {

namespace {

constexpr uint32_t kPieceShift = 20;
constexpr size_t kPiece = size_t{1} << kPieceShift;  // input bytes per piece
constexpr size_t kDictionary = size_t{32} << 10;  // what deflate can look back
constexpr size_t kAhead = 8;                     // pieces compressed before they are written
constexpr int kLevel = 6;
constexpr uint64_t kMaxInput = uint64_t{2} << 30;  // keeps every offset in 32 bits
constexpr size_t kMaxMembers = 65535;

int CodeOfWriteError(int system_error) { return system_error == ENOSPC ? kDiskFull : kWriteError; }

// Appends `value` as `width` (at most 8) little-endian bytes.
void PutLe(std::string& out, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A member's date and time as an archive stores them (local time; from 1980).
void DosTime(time_t when, uint16_t& date, uint16_t& time) {
  std::tm local{};
  localtime_r(&when, &local);
  if (local.tm_year < 80) {
    local = std::tm{};
    local.tm_year = 80;
    local.tm_mday = 1;
  }
  date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

struct Member {
  const MemberFile* file = nullptr;
  int fd = -1;
  uint64_t size = 0;
  uint32_t mode = 0;
  uint16_t date = 0;
  uint16_t time = 0;
  size_t first_piece = 0;
  size_t pieces = 0;
  // Filled in as its pieces are written.
  uint32_t header_offset = 0;
  uint32_t crc = 0;
  uint64_t compressed = 0;
  std::vector<uint32_t> stored_sizes;  // of its pieces, when deflated
};

// One piece of one member, compressed and waiting to be written.
struct Piece {
  size_t member = 0;
  size_t index = 0;  // within the member
  bool ready = false;
  std::vector<char> bytes;
  uint32_t crc = 0;
  size_t length = 0;  // input bytes
};

// Deflates pieces; one for each thread, its state reused piece after piece.
// A piece is compressed as a whole buffer (libdeflate, several times the
// speed of a stream), made to go on after its last block unless it ends its
// member, and inflated back and compared before it is taken; a piece that
// does not come back exactly is deflated by zlib as a stream after the 32 KiB
// before it.
class Deflater {
 public:
  Deflater()
      : whole_(libdeflate_alloc_compressor(kLevel)), check_(libdeflate_alloc_decompressor()) {
    ready_ = deflateInit2(&stream_, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ready_) deflateEnd(&stream_);
    if (whole_) libdeflate_free_compressor(whole_);
    if (check_) libdeflate_free_decompressor(check_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses `input` (after `dictionary`, which it may refer to) into
  // `out`; the last piece of a member ends the stream, the others end on a
  // byte boundary so that the next piece's blocks follow them.
  int Compress(const char* dictionary, size_t dictionary_length, const char* input, size_t length, bool last,
               std::vector<char>& out) {
    if (CompressWhole(input, length, last, out)) return kDone;
    return CompressStream(dictionary, dictionary_length, input, length, last, out);
  }

 private:
  bool CompressWhole(const char* input, size_t length, bool last, std::vector<char>& out) {
    if (!whole_ || !check_) return false;
    compressed_.resize(libdeflate_deflate_compress_bound(whole_, length));
    size_t size = libdeflate_deflate_compress(whole_, input, length, compressed_.data(), compressed_.size());
    if (size == 0) return false;
    std::string_view stream(compressed_.data(), size);
    std::optional<std::string> continued;
    if (!last) {
      continued = ContinueStream(stream);
      if (!continued) return false;
      stream = *continued;
    }
    if (!ComesBack(stream, last, input, length)) return false;
    out.assign(stream.begin(), stream.end());
    return true;
  }

  // Whether `stream` (given an end when it goes on) inflates to exactly the
  // input.
  bool ComesBack(std::string_view stream, bool last, const char* input, size_t length) {
    checked_.assign(stream.begin(), stream.end());
    if (!last) checked_.append("\x03\x00", 2);  // an empty last block
    inflated_.resize(length);
    size_t used = 0;
    size_t produced = 0;
    libdeflate_result result = libdeflate_deflate_decompress_ex(check_, checked_.data(), checked_.size(),
                                                                inflated_.data(), length, &used, &produced);
    return result == LIBDEFLATE_SUCCESS && used == checked_.size() && produced == length &&
           (length == 0 || std::memcmp(inflated_.data(), input, length) == 0);
  }

  int CompressStream(const char* dictionary, size_t dictionary_length, const char* input, size_t length, bool last,
                     std::vector<char>& out) {
    if (!ready_ || deflateReset(&stream_) != Z_OK) return kOutOfMemory;
    if (dictionary_length > 0 &&
        deflateSetDictionary(&stream_, reinterpret_cast<const Bytef*>(dictionary),
                             static_cast<uInt>(dictionary_length)) != Z_OK) {
      return kOtherError;
    }
    out.resize(deflateBound(&stream_, length) + 16);
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
    stream_.avail_in = static_cast<uInt>(length);
    size_t produced = 0;
    while (true) {
      stream_.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
      stream_.avail_out = static_cast<uInt>(out.size() - produced);
      int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
      produced = out.size() - stream_.avail_out;
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return kOtherError;
      bool done = last ? result == Z_STREAM_END : stream_.avail_in == 0 && stream_.avail_out > 0;
      if (done) break;
      out.resize(out.size() * 2);
    }
    out.resize(produced);
    return kDone;
  }

  z_stream stream_{};
  bool ready_ = false;
  libdeflate_compressor* whole_ = nullptr;
  libdeflate_decompressor* check_ = nullptr;
  std::vector<char> compressed_;
  std::string checked_;
  std::vector<char> inflated_;
};

class Creation {
 public:
  Creation(const std::string& archive_path, const std::vector<MemberFile>& files) : path_(archive_path) {
    for (const MemberFile& file : files) {
      members_.emplace_back();
      members_.back().file = &file;
    }
  }

  ~Creation() {
    for (Member& member : members_) {
      if (member.fd >= 0) ::close(member.fd);
    }
    if (out_ >= 0) ::close(out_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }

  Creation(const Creation&) = delete;
  Creation& operator=(const Creation&) = delete;

  int Run(const std::function<void(double)>& progress) {
    int code = OpenFiles();
    if (code == kDone) code = OpenTemporary();
    if (code != kDone) return code;
    RunOnWorkers([&](bool caller) { Work(caller ? &progress : nullptr); });
    if (code_ == kDone) code_ = Finish();
    // The helper may have done the last tasks (or all of them): the caller
    // reports where the save ended.
    if (code_ == kDone) progress(1.0);
    return code_;
  }

 private:
  int OpenFiles() {
    for (Member& member : members_) {
      member.fd = ::open(member.file->path.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat info {};
      if (member.fd < 0 || ::fstat(member.fd, &info) != 0 || !S_ISREG(info.st_mode)) return kCannotAccess;
      member.size = static_cast<uint64_t>(info.st_size);
      member.mode = info.st_mode;
      DosTime(info.st_mtime, member.date, member.time);
      member.first_piece = pieces_.size();
      member.pieces = std::max<size_t>(1, static_cast<size_t>((member.size + kPiece - 1) / kPiece));
      for (size_t k = 0; k < member.pieces; ++k) {
        pieces_.emplace_back();
        pieces_.back().member = static_cast<size_t>(&member - members_.data());
        pieces_.back().index = k;
      }
      total_ += member.size;
    }
    return kDone;
  }

  int OpenTemporary() {
    std::string pattern = path_ + ".XXXXXX";
    out_ = ::mkstemp(pattern.data());
    if (out_ < 0) return kTemporaryFile;
    temporary_ = pattern;
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(out_, 0666 & ~mask);
    return kDone;
  }

  void Work(const std::function<void(double)>* progress) {
    Deflater deflater;
    std::vector<char> input;
    std::unique_lock<std::mutex> lock(mutex_);
    while (code_ == kDone && written_ < pieces_.size()) {
      if (!writing_ && pieces_[written_].ready) {
        WriteNext(lock);
      } else if (issued_ < pieces_.size() && issued_ - written_ < kAhead) {
        CompressNext(deflater, input, lock);
      } else {
        changed_.wait(lock);
      }
      if (progress && total_ > 0) {
        double fraction = static_cast<double>(bytes_written_) / static_cast<double>(total_);
        lock.unlock();
        (*progress)(fraction);
        lock.lock();
      }
    }
    changed_.notify_all();
  }

  void CompressNext(Deflater& deflater, std::vector<char>& input, std::unique_lock<std::mutex>& lock) {
    Piece& piece = pieces_[issued_++];
    lock.unlock();
    int code = Compress(deflater, input, piece);
    lock.lock();
    piece.ready = true;
    if (code != kDone) Fail(code);
    changed_.notify_all();
  }

  // Reads the piece with the dictionary before it and compresses it.
  int Compress(Deflater& deflater, std::vector<char>& input, Piece& piece) {
    const Member& member = members_[piece.member];
    uint64_t start = static_cast<uint64_t>(piece.index) * kPiece;
    piece.length = static_cast<size_t>(std::min<uint64_t>(kPiece, member.size - start));
    size_t dictionary = member.file->store ? 0 : static_cast<size_t>(std::min<uint64_t>(kDictionary, start));
    input.resize(dictionary + piece.length);
    size_t got = 0;
    while (got < input.size()) {
      ssize_t n = ::pread(member.fd, input.data() + got, input.size() - got,
                          static_cast<off_t>(start - dictionary + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return kReadError;  // an error, or a file cut short meanwhile
      got += static_cast<size_t>(n);
    }
    const char* data = input.data() + dictionary;
    piece.crc = Crc32(0, data, piece.length);
    if (member.file->store) {
      piece.bytes.assign(data, data + piece.length);
      return kDone;
    }
    bool last = piece.index + 1 == member.pieces;
    return deflater.Compress(input.data(), dictionary, data, piece.length, last, piece.bytes);
  }

  void WriteNext(std::unique_lock<std::mutex>& lock) {
    Piece& piece = pieces_[written_];
    writing_ = true;
    lock.unlock();
    int code = Write(piece);
    lock.lock();
    writing_ = false;
    ++written_;
    bytes_written_ += piece.length;
    if (code != kDone) Fail(code);
    changed_.notify_all();
  }

  int Write(Piece& piece) {
    Member& member = members_[piece.member];
    if (piece.index == 0) {
      member.header_offset = static_cast<uint32_t>(offset_);
      member.crc = 0;
      if (int code = Append(LocalHeader(member)); code != kDone) return code;
    }
    member.crc = static_cast<uint32_t>(crc32_combine(member.crc, piece.crc, static_cast<z_off_t>(piece.length)));
    member.compressed += piece.bytes.size();
    if (!member.file->store) member.stored_sizes.push_back(static_cast<uint32_t>(piece.bytes.size()));
    int code = Append(std::string_view(piece.bytes.data(), piece.bytes.size()));
    std::vector<char>().swap(piece.bytes);
    if (code != kDone || piece.index + 1 < member.pieces) return code;
    // The header's checksum and sizes, known now that the member is written.
    std::string sizes;
    PutLe(sizes, member.crc, 4);
    PutLe(sizes, member.compressed, 4);
    PutLe(sizes, member.size, 4);
    return WriteAt(member.header_offset + 14, sizes);
  }

  std::string LocalHeader(const Member& member) const {
    std::string header;
    PutLe(header, 0x04034b50, 4);
    PutLe(header, member.file->store ? 10 : 20, 2);  // version needed to extract
    PutLe(header, 0, 2);                             // flags
    PutLe(header, member.file->store ? 0 : 8, 2);    // stored or deflated
    PutLe(header, member.time, 2);
    PutLe(header, member.date, 2);
    header.append(12, '\0');  // checksum and sizes, filled in after the data
    PutLe(header, member.file->name.size(), 2);
    PutLe(header, 0, 2);  // no extra field
    header += member.file->name;
    return header;
  }

  static std::string PieceField(const Member& member) {
    if (member.file->store) return {};
    PieceTable table;
    table.piece_shift = kPieceShift;
    table.stored_sizes = member.stored_sizes;
    std::string data = EncodePieceTable(table);
    std::string field;
    PutLe(field, PieceTable::kFieldId, 2);
    PutLe(field, data.size(), 2);
    return field + data;
  }

  std::string CentralEntry(const Member& member) const {
    std::string extra = PieceField(member);
    std::string entry;
    PutLe(entry, 0x02014b50, 4);
    PutLe(entry, (3 << 8) | 63, 2);  // made on Unix, by a writer of version 6.3
    PutLe(entry, member.file->store ? 10 : 20, 2);
    PutLe(entry, 0, 2);
    PutLe(entry, member.file->store ? 0 : 8, 2);
    PutLe(entry, member.time, 2);
    PutLe(entry, member.date, 2);
    PutLe(entry, member.crc, 4);
    PutLe(entry, member.compressed, 4);
    PutLe(entry, member.size, 4);
    PutLe(entry, member.file->name.size(), 2);
    PutLe(entry, extra.size(), 2);
    PutLe(entry, 0, 2);  // comment
    PutLe(entry, 0, 2);  // disk
    PutLe(entry, 0, 2);  // internal attributes
    PutLe(entry, static_cast<uint64_t>(member.mode) << 16, 4);
    PutLe(entry, member.header_offset, 4);
    entry += member.file->name;
    return entry + extra;
  }

  // The central directory and its end record, then the rename into place.
  int Finish() {
    uint64_t directory_offset = offset_;
    std::string directory;
    for (const Member& member : members_) directory += CentralEntry(member);
    PutLe(directory, 0x06054b50, 4);
    PutLe(directory, 0, 4);  // this disk, the directory's disk
    PutLe(directory, members_.size(), 2);
    PutLe(directory, members_.size(), 2);
    PutLe(directory, directory.size() - 4 - 4 - 4, 4);  // the entries' length
    PutLe(directory, directory_offset, 4);
    PutLe(directory, 0, 2);  // no comment
    int code = Append(directory);
    if (code != kDone) return code;
    int closed = ::close(out_);
    out_ = -1;
    if (closed != 0) return CodeOfWriteError(errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) return kWriteError;
    temporary_.clear();
    return kDone;
  }

  int Append(std::string_view bytes) {
    int code = WriteAt(offset_, bytes);
    offset_ += bytes.size();
    return code;
  }

  int WriteAt(uint64_t at, std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::pwrite(out_, bytes.data(), bytes.size(), static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return CodeOfWriteError(errno);
      bytes.remove_prefix(static_cast<size_t>(n));
      at += static_cast<uint64_t>(n);
    }
    return kDone;
  }

  void Fail(int code) {
    if (code_ == kDone) code_ = code;
  }

  std::string path_;
  std::string temporary_;
  int out_ = -1;
  uint64_t offset_ = 0;
  std::vector<Member> members_;
  std::vector<Piece> pieces_;
  uint64_t total_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t issued_ = 0;   // pieces handed out for compression
  size_t written_ = 0;  // pieces written, in order
  bool writing_ = false;
  uint64_t bytes_written_ = 0;
  int code_ = kDone;
};

}  // namespace

bool FitsNewArchive(const std::vector<MemberFile>& files) {
  if (files.size() >= kMaxMembers) return false;
  uint64_t total = 0;
  for (const MemberFile& file : files) {
    struct stat info {};
    if (::stat(file.path.c_str(), &info) != 0) return false;
    total += static_cast<uint64_t>(info.st_size);
  }
  return total < kMaxInput;
}

int CreateNewArchive(const std::string& archive_path, const std::vector<MemberFile>& files,
                     const std::function<void(double)>& progress) {
  Creation creation(archive_path, files);
  return creation.Run(progress);
}

}  // namespace tavrel::archive
