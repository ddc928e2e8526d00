// SpoolFile: every count and offset read back is checked against the bytes
// that are left, so a damaged file gives an error rather than a huge
// allocation or a text from outside its page.
#include "reports/SpoolFile.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace tavrel::reports {

namespace {

// The file begins with these eight bytes, then the version; ReadSpoolFile reports anything else as
// corruption.
constexpr char kMagic[8] = {'T', 'A', 'V', 'S', 'P', 'O', 'O', 'L'};
// A file of any other version is refused as corrupt rather than read.
constexpr uint32_t kVersion = 1;

// Builds the whole file in memory; each value is copied byte for byte in the host's byte order.
class Writer {
 public:
  template <typename T>
  void Put(T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out_.append(bytes, sizeof(T));
  }
  void Bytes(std::string_view bytes) { out_.append(bytes); }
  const std::string& text() const { return out_; }

 private:
  std::string out_;
};

// Consumes a view from the front; Get and Bytes fail without consuming when too few bytes remain,
// so a short file stops parsing instead of reading past its end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <typename T>
  bool Get(T& value) {
    if (bytes_.size() < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data(), sizeof(T));
    bytes_.remove_prefix(sizeof(T));
    return true;
  }
  bool Bytes(size_t count, std::string& out) {
    if (bytes_.size() < count) return false;
    out.assign(bytes_.substr(0, count));
    bytes_.remove_prefix(count);
    return true;
  }
  // Whether `count` records of `size` bytes can still follow.
  bool Room(uint64_t count, size_t size) const { return count * size <= bytes_.size(); }

 private:
  std::string_view bytes_;
};

// Bytes of one text record as PutPage writes it (8+8+1+4+8+4+4+4 = 41); Room uses it to refuse a
// text count the remaining bytes cannot hold before anything is resized.
constexpr size_t kTextSize = 8 + 8 + 1 + 4 + 8 + 4 + 4 + 4;
// Four 8-byte coordinates per line record.
constexpr size_t kLineSize = 4 * 8;

// The face goes out as a 16-bit length and its bytes, then size, colour, pitch and style bits.
void PutFont(Writer& w, const FontSpec& font) {
  w.Put(static_cast<uint16_t>(font.face.size()));
  w.Bytes(font.face);
  w.Put(font.size);
  w.Put(font.color);
  w.Put(static_cast<uint8_t>(font.pitch));
  w.Put(font.styles);
}

// Texts carry no bytes of their own: they name an offset and length in the page's pool, which is
// written before them.
void PutPage(Writer& w, const RecordedPage& page) {
  w.Put(static_cast<int32_t>(page.number));
  w.Put(static_cast<uint8_t>(page.orientation));
  w.Put(static_cast<uint32_t>(page.texts.size()));
  w.Put(static_cast<uint32_t>(page.lines.size()));
  w.Put(static_cast<uint32_t>(page.pool.size()));
  w.Bytes(page.pool);
  for (const RecordedText& t : page.texts) {
    w.Put(t.tab.left);
    w.Put(t.tab.width);
    w.Put(static_cast<uint8_t>(t.tab.justify));
    w.Put(static_cast<int32_t>(t.tab.margin));
    w.Put(t.baseline);
    w.Put(t.font);
    w.Put(t.offset);
    w.Put(t.length);
  }
  for (const RecordedLine& l : page.lines) {
    w.Put(l.x1);
    w.Put(l.y1);
    w.Put(l.x2);
    w.Put(l.y2);
  }
}

// A pitch above 2 is no Pitch value and makes the file corrupt.
bool GetFont(Reader& r, FontSpec& font) {
  uint16_t length = 0;
  uint8_t pitch = 0;
  if (!r.Get(length) || !r.Bytes(length, font.face) || !r.Get(font.size) || !r.Get(font.color) ||
      !r.Get(pitch) || !r.Get(font.styles) || pitch > 2) {
    return false;
  }
  font.pitch = static_cast<Pitch>(pitch);
  return true;
}

// Besides the justify range, the font must index the file's font table and the slice must lie in
// the pool, summed in 64 bits so it cannot wrap: pool 100, offset 90, length 20 gives 110 and is
// refused.
bool GetText(Reader& r, RecordedText& t, const RecordedPage& page, size_t fonts) {
  uint8_t justify = 0;
  int32_t margin = 0;
  if (!r.Get(t.tab.left) || !r.Get(t.tab.width) || !r.Get(justify) || !r.Get(margin) || !r.Get(t.baseline) ||
      !r.Get(t.font) || !r.Get(t.offset) || !r.Get(t.length)) {
    return false;
  }
  t.tab.justify = static_cast<Justify>(justify);
  t.tab.margin = margin;
  return justify <= 2 && t.font < fonts && static_cast<uint64_t>(t.offset) + t.length <= page.pool.size();
}

// The pool is read first so GetText can check slices against it; 1,000,000 texts need 41,000,000
// bytes left before the vector is resized.
bool GetPage(Reader& r, RecordedPage& page, size_t fonts) {
  int32_t number = 0;
  uint8_t orientation = 0;
  uint32_t texts = 0, lines = 0, pool = 0;
  if (!r.Get(number) || !r.Get(orientation) || !r.Get(texts) || !r.Get(lines) || !r.Get(pool) ||
      orientation > 2 || !r.Bytes(pool, page.pool) || !r.Room(texts, kTextSize)) {
    return false;
  }
  page.number = number;
  page.orientation = static_cast<PaperOrientation>(orientation);
  page.texts.resize(texts);
  for (RecordedText& t : page.texts) {
    if (!GetText(r, t, page, fonts)) return false;
  }
  // The line count is checked the same way, against what is left after the texts.
  if (!r.Room(lines, kLineSize)) return false;
  page.lines.resize(lines);
  for (RecordedLine& l : page.lines) {
    if (!r.Get(l.x1) || !r.Get(l.y1) || !r.Get(l.x2) || !r.Get(l.y2)) return false;
  }
  return true;
}

}  // namespace

// The file is written beside the target with ".part" added and renamed over it, so an existing
// spool file is only ever replaced by a complete one.
Status WriteSpoolFile(const PageRecorder& pages, const std::filesystem::path& path) {
  Writer w;
  w.Bytes(std::string_view(kMagic, sizeof kMagic));
  w.Put(kVersion);
  w.Put(static_cast<uint32_t>(pages.fonts().size()));
  for (const FontSpec& font : pages.fonts()) PutFont(w, font);
  w.Put(static_cast<uint32_t>(pages.pages().size()));
  for (const RecordedPage& page : pages.pages()) PutPage(w, page);
  std::filesystem::path part = path;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(w.text().data(), static_cast<std::streamsize>(w.text().size()));
    if (!out.flush()) return Status::IoError(part.string() + ": cannot be written");
  }
  std::error_code error;
  std::filesystem::rename(part, path, error);
  // The partial file is removed; the error names the target.
  if (error) {
    std::filesystem::remove(part, error);
    return Status::IoError(path.string() + ": cannot be written");
  }
  return Status::Ok();
}

// Pages are cleared before reading and again on corruption, so a caller never keeps a partial
// recording.
Status ReadSpoolFile(const std::filesystem::path& path, PageRecorder& pages) {
  pages.Clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::IoError(path.string() + ": cannot be read");
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string bytes = buffer.str();
  Reader r(bytes);
  std::string magic;
  uint32_t version = 0, fonts = 0, count = 0;
  auto corrupt = [&] {
    pages.Clear();
    return Status::Corruption(path.string() + ": not a spool file of this program");
  };
  // Each font needs at least its two-byte face length, checked before resizing.
  if (!r.Bytes(sizeof kMagic, magic) || magic != std::string_view(kMagic, sizeof kMagic) || !r.Get(version) ||
      version != kVersion || !r.Get(fonts) || !r.Room(fonts, 2)) {
    return corrupt();
  }
  pages.fonts().resize(fonts);
  for (FontSpec& font : pages.fonts()) {
    if (!GetFont(r, font)) return corrupt();
  }
  // 17 bytes is a page's fixed head: number 4, orientation 1, three counts of 4.
  if (!r.Get(count) || !r.Room(count, 17)) return corrupt();
  pages.pages().resize(count);
  for (RecordedPage& page : pages.pages()) {
    if (!GetPage(r, page, fonts)) return corrupt();
  }
  return Status::Ok();
}

}  // namespace tavrel::reports
