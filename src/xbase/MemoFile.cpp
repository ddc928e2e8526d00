// MemoFile: reading follows each writer's block form; writing appends, never
// reusing blocks, so a memo is never overwritten while a record still points
// at it.
#include "xbase/MemoFile.h"

#include <algorithm>
#include <cstring>

namespace tavrel::xbase {

namespace {

// The block size of every dBASE III memo file, and the size of the header block that Create
// writes.
constexpr uint32_t kDbtBlockSize = 512;
// Write appends two of these after a dBASE III memo; ReadDbt stops at the first one.
constexpr char kEndMark = '\x1A';
// Compared with the first four bytes of a block; on a match, the block head carries a length
// instead of the text ending at an end mark.
constexpr char kDbase4Signature[4] = {'\xFF', '\xFF', '\x08', '\x00'};

// Little-endian: p[0] is the lowest byte, so 01 02 00 00 gives 513.
uint32_t ReadLe32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// Big-endian, the byte order in which FPT block heads store the memo length.
uint32_t ReadBe32(const char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

void WriteLe32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

MemoFile::MemoFile(std::unique_ptr<File> file, std::filesystem::path path, MemoFormat format,
                   bool dbase4, uint32_t block_size)
    : file_(std::move(file)), path_(std::move(path)), format_(format), dbase4_(dbase4),
      block_size_(block_size) {}

Result<std::unique_ptr<MemoFile>> MemoFile::Open(FileSystem& fs, const std::filesystem::path& path,
                                                 MemoFormat format, uint8_t dbf_version) {
  OpenOptions options;
  auto file = fs.Open(path, options);
  if (!file.ok()) return file.status();
  // Zero-filled, so a short read leaves zeros in the bytes it did not reach.
  char header[32] = {};
  auto read = (*file)->ReadAt(0, sizeof header, header);
  if (!read.ok()) return read.status();
  std::string name = path.filename().string();
  if (*read < 8) return Status::Corruption(name + ": memo file header is truncated");
  uint32_t block_size = kDbtBlockSize;
  bool dbase4 = false;
  if (format == MemoFormat::kFpt) {
    // An FPT file stores its block size big-endian in bytes 6 and 7; 0 is read as 64.
    block_size = (static_cast<unsigned char>(header[6]) << 8) | static_cast<unsigned char>(header[7]);
    if (block_size == 0) block_size = 64;
  } else if (dbf_version == 0x8B) {
    dbase4 = true;
    uint32_t stated = static_cast<unsigned char>(header[20]) |
                      (static_cast<unsigned char>(header[21]) << 8);
    // The stated size in bytes 20 and 21 is used only when the read covered those bytes and the
    // size is a multiple of 64 of at least 64. Bytes 00 02 give 512; otherwise 512 stays.
    if (*read >= 22 && stated >= 64 && stated % 64 == 0) block_size = stated;
  }
  return std::unique_ptr<MemoFile>(
      new MemoFile(std::move(*file), path, format, dbase4, block_size));
}

Status MemoFile::Create(FileSystem& fs, const std::filesystem::path& path) {
  auto file = fs.Open(path, OpenOptions::ForNewFile());
  if (!file.ok()) return file.status();
  std::string header(kDbtBlockSize, '\0');
  // The next free block is 1, right after the single header block.
  WriteLe32(header.data(), 1);
  header[16] = '\x03';
  return (*file)->WriteAt(0, header);
}

// FPT files are never written, whatever the underlying file allows.
bool MemoFile::IsWritable() const { return format_ == MemoFormat::kDbt && file_->IsWritable(); }

Result<std::string> MemoFile::Read(uint32_t block) {
  if (block == 0) return std::string();
  auto size = file_->Size();
  if (!size.ok()) return size.status();
  // The product is taken in 64 bits because a 32-bit block number times the block size can exceed
  // 32 bits. Block 3 of 512-byte blocks starts at 1536.
  uint64_t offset = static_cast<uint64_t>(block) * block_size_;
  if (offset >= *size) {
    return Status::Corruption(path_.filename().string() + ": memo block " + std::to_string(block) +
                              " lies past the end of the file");
  }
  return format_ == MemoFormat::kFpt ? ReadFpt(offset, *size) : ReadDbt(offset, *size);
}

Result<std::string> MemoFile::ReadDbt(uint64_t offset, uint64_t file_size) {
  char head[8] = {};
  auto got = file_->ReadAt(offset, sizeof head, head);
  if (!got.ok()) return got.status();
  // The stored length includes the 8-byte head, so 20 means 12 text bytes. A length under 8, past
  // the file end, or over kMaxMemoLength is corruption.
  if (*got == sizeof head && std::memcmp(head, kDbase4Signature, 4) == 0) {
    uint32_t length = ReadLe32(head + 4);
    if (length < 8 || offset + length > file_size || length - 8 > kMaxMemoLength) {
      return Status::Corruption(path_.filename().string() + ": memo at offset " +
                                std::to_string(offset) + " has an impossible length");
    }
    std::string text(length - 8, '\0');
    auto read = file_->ReadAt(offset + 8, text.size(), text.data());
    if (!read.ok()) return read.status();
    // If fewer bytes arrive than were asked for, the text is shortened to what was read.
    text.resize(*read);
    return text;
  }
  // dBASE III: the text runs to its first end mark (some writers leave one
  // mark only, so one is enough) or to the end of the file.
  std::string text;
  char chunk[4096];
  uint64_t position = offset;
  while (position < file_size) {
    // Reads 4096 bytes at a time, never past the known file size.
    size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, file_size - position));
    auto read = file_->ReadAt(position, want, chunk);
    if (!read.ok()) return read.status();
    // A read of zero bytes ends the loop, since position would otherwise never advance.
    if (*read == 0) break;
    const char* end = static_cast<const char*>(std::memchr(chunk, kEndMark, *read));
    size_t take = end ? static_cast<size_t>(end - chunk) : *read;
    // The limit is checked before appending, so the buffer never grows past kMaxMemoLength.
    if (text.size() + take > kMaxMemoLength) {
      return Status::Corruption(path_.filename().string() + ": memo at offset " +
                                std::to_string(offset) + " is longer than the engine reads");
    }
    text.append(chunk, take);
    if (end) break;
    position += *read;
  }
  return text;
}

Result<std::string> MemoFile::ReadFpt(uint64_t offset, uint64_t file_size) {
  char head[8] = {};
  auto got = file_->ReadAt(offset, sizeof head, head);
  if (!got.ok()) return got.status();
  // The length in bytes 4 to 7 excludes the 8-byte head; bytes 0 to 3 are not checked. offset + 8
  // + length is computed in 64 bits, so it cannot wrap.
  uint32_t length = ReadBe32(head + 4);
  if (*got < sizeof head || offset + 8 + length > file_size || length > kMaxMemoLength) {
    return Status::Corruption(path_.filename().string() + ": memo at offset " +
                              std::to_string(offset) + " has an impossible length");
  }
  std::string text(length, '\0');
  auto read = file_->ReadAt(offset + 8, length, text.data());
  if (!read.ok()) return read.status();
  text.resize(*read);
  return text;
}

Result<uint32_t> MemoFile::Write(std::string_view text) {
  if (!IsWritable()) {
    return Status::NotSupported(path_.filename().string() + ": this memo file is read-only");
  }
  // An empty text takes no block; Read turns block 0 back into an empty memo.
  if (text.empty()) return 0u;
  // In the dBASE III form, the first end mark ends the memo when it is read, so an inner one would
  // cut the memo short. The dBASE IV form stores a length and allows the byte.
  if (!dbase4_ && text.find(kEndMark) != std::string_view::npos) {
    return Status::InvalidArgument("a memo text cannot hold the end-of-memo byte 0x1A");
  }
  if (text.size() > kMaxMemoLength) return Status::InvalidArgument("the memo text is too long");
  auto size = file_->Size();
  if (!size.ok()) return size.status();
  // New blocks go at the end of the file, whatever the header's next-block
  // number says: a smaller one would overwrite existing memos, and a larger
  // one, from a damaged header, would leave a gap of up to terabytes.
  uint64_t used_blocks = (*size + block_size_ - 1) / block_size_;
  // The header fills whole blocks, so with 64-byte blocks it counts as 8, and new memos always
  // start after it. A 1000-byte file with 512-byte blocks puts the new memo at block 2.
  uint64_t header_blocks = (kDbtBlockSize + block_size_ - 1) / block_size_;
  uint64_t block = std::max(used_blocks, header_blocks);
  std::string bytes;
  if (dbase4_) {
    bytes.assign(kDbase4Signature, 4);
    bytes.resize(8);
    WriteLe32(bytes.data() + 4, static_cast<uint32_t>(text.size() + 8));
    bytes.append(text);
  } else {
    bytes.assign(text);
    // Two end marks are written, though ReadDbt needs only the first.
    bytes.append(2, kEndMark);
  }
  uint64_t blocks = (bytes.size() + block_size_ - 1) / block_size_;
  // Block numbers and the header's next-block value are 32-bit, so the end of the new memo must
  // fit in them.
  if (block + blocks > UINT32_MAX) return Status::IoError(path_.string() + ": memo file is full");
  // Padding to whole blocks keeps the file end on a block boundary: 600 text bytes plus 2 marks
  // take 2 blocks, 1024 bytes.
  bytes.resize(blocks * block_size_, '\0');
  TAVREL_RETURN_IF_ERROR(file_->WriteAt(block * block_size_, bytes));
  char next[4];
  WriteLe32(next, static_cast<uint32_t>(block + blocks));
  // The header's next block is written only after the memo itself, so a failed memo write leaves
  // the header as it was.
  TAVREL_RETURN_IF_ERROR(file_->WriteAt(0, std::string_view(next, 4)));
  return static_cast<uint32_t>(block);
}

Status MemoFile::Zap() {
  if (!IsWritable()) {
    return Status::NotSupported(path_.filename().string() + ": this memo file is read-only");
  }
  // Keep the header block (it holds the block size and, for dBASE IV, the
  // file name) and point the next free block just after it.
  uint64_t header_blocks = (kDbtBlockSize + block_size_ - 1) / block_size_;
  // With 512-byte blocks, the file keeps 1 block (512 bytes, next block 1); with 64-byte blocks,
  // it keeps 8 blocks, the same 512 bytes, next block 8.
  TAVREL_RETURN_IF_ERROR(file_->Truncate(header_blocks * block_size_));
  char next[4];
  WriteLe32(next, static_cast<uint32_t>(header_blocks));
  return file_->WriteAt(0, std::string_view(next, 4));
}

}  // namespace tavrel::xbase
