// Fuzz target for the table reader (and, on a writable copy, the writer). The
// input is a DBF file and its memo file, laid out as a 2-byte little-endian
// word W, then W & 0x7FFF bytes of DBF (cut short if the input ends first),
// then the memo file (the rest; no memo file when empty), named T.FPT when
// bit 15 of W is set and T.DBT otherwise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/MemoryFileSystem.h"
#include "xbase/Table.h"

namespace {

using tavrel::testing::MemoryFileSystem;
using tavrel::xbase::FieldKind;
using tavrel::xbase::ShareMode;
using tavrel::xbase::Table;

// Bounds that keep one input fast; a long table repeats the same paths.
constexpr int kMaxRecordsRead = 256;
constexpr int kMaxRecordsEdited = 4;
constexpr int kMaxPriorSteps = 4;

struct FuzzInput {
  std::string dbf;
  std::string memo;
  bool foxpro_memo = false;
};

FuzzInput Split(const uint8_t* data, size_t size) {
  FuzzInput input;
  if (size < 2) return input;
  unsigned word = data[0] | (static_cast<unsigned>(data[1]) << 8);
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  size_t dbf_length = std::min<size_t>(word & 0x7FFF, rest.size());
  input.dbf = std::string(rest.substr(0, dbf_length));
  input.memo = std::string(rest.substr(dbf_length));
  input.foxpro_memo = (word & 0x8000) != 0;
  return input;
}

void Install(MemoryFileSystem& fs, const FuzzInput& input, bool read_only) {
  const char* memo_name = input.foxpro_memo ? "T.FPT" : "T.DBT";
  fs.SetBytes("T.DBF", input.dbf);
  if (read_only) fs.MakeReadOnly("T.DBF");
  if (input.memo.empty()) return;
  fs.SetBytes(memo_name, input.memo);
  if (read_only) fs.MakeReadOnly(memo_name);
}

// Aborts, so that libFuzzer records the input, when an accessor contract fails.
void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsMemo(FieldKind kind) { return kind == FieldKind::kMemo || kind == FieldKind::kBinaryMemo; }

// Reads the current record through every accessor, checking that the
// accessors agree where the interface promises they do.
void ReadRecord(const Table& table) {
  for (int i = 0; i < table.FieldCount(); ++i) {
    std::string text = table.GetText(i);
    std::string_view view = table.GetTextView(i);
    std::string display = table.DisplayText(i);
    (void)table.GetFloat(i);
    (void)table.GetInteger(i);
    (void)table.GetBool(i);
    auto memo = table.ReadMemo(i);
    FieldKind kind = table.Field(i).kind;
    if (kind == FieldKind::kText || kind == FieldKind::kDate || kind == FieldKind::kRaw) {
      Require(text == view);
    }
    if (kind == FieldKind::kNumber || kind == FieldKind::kInteger) Require(display == view);
    if (IsMemo(kind) && memo.ok()) Require(text == *memo);
  }
}

// Visits the visible records front to back, then a few back to front.
void ReadAll(Table& table) {
  if (!table.First().ok()) return;
  uint32_t previous = 0;
  for (int n = 0; n < kMaxRecordsRead && !table.Eof(); ++n) {
    uint32_t current = table.RecNo();
    Require(current > previous && current <= table.PhysicalRecordCount());
    previous = current;
    ReadRecord(table);
    if (!table.Next().ok()) return;
  }
  if (!table.Last().ok()) return;
  for (int n = 0; n < kMaxPriorSteps && !table.Bof(); ++n) {
    ReadRecord(table);
    if (!table.Prior().ok()) return;
  }
}

// Writes each writable field back with a little added, so text is cut at the
// field's width, numbers are reformatted and memos are appended; or, with
// `clear`, blanks every field, which empties memos.
void EditRecord(Table& table, bool clear = false) {
  for (int i = 0; i < table.FieldCount(); ++i) {
    if (table.IsFieldReadOnly(i)) continue;
    if (clear) {
      (void)table.SetText(i, "");
      continue;
    }
    FieldKind kind = table.Field(i).kind;
    std::string text = table.GetText(i);
    if (kind == FieldKind::kText) text += "\xB0\xA1";  // a two-byte code page 949 character
    if (kind == FieldKind::kMemo) text += " memo";
    (void)table.SetText(i, text);
    if (kind == FieldKind::kNumber || kind == FieldKind::kInteger) {
      (void)table.SetFloat(i, table.GetFloat(i));
    }
  }
}

// A record posted through one handle reads the same through another on the
// same file, at its next fetch.
void RequireSameRecord(const Table& writer, Table& reader) {
  Require(reader.SetRecNo(writer.RecNo()).ok());
  for (int i = 0; i < writer.FieldCount(); ++i) {
    std::string written = writer.GetText(i);
    // A dBASE III memo that starts like a dBASE IV block reads in that form.
    if (IsMemo(writer.Field(i).kind) && written.starts_with("\xFF\xFF\x08")) continue;
    Require(reader.GetText(i) == written);
  }
}

// Edits and appends through one shared handle while another reads along,
// then deletes a record under the reader's feet.
void WriteShared(Table& writer, Table& reader) {
  if (!writer.First().ok()) return;
  for (int n = 0; n < kMaxRecordsEdited && !writer.Eof(); ++n) {
    if (!writer.Edit().ok()) break;
    EditRecord(writer, /*clear=*/n % 2 == 1);
    if (!writer.Post().ok()) {
      writer.Cancel();
      break;
    }
    RequireSameRecord(writer, reader);
    if (!writer.Next().ok()) break;
  }
  if (writer.AppendBlank().ok()) {
    EditRecord(writer);
    if (writer.Post().ok()) {
      RequireSameRecord(writer, reader);
    } else {
      writer.Cancel();
    }
    (void)writer.Commit();
  }
  if (!reader.Refresh().ok()) return;
  ReadAll(reader);
  (void)reader.Skip(2);
  (void)reader.Skip(-1);
  (void)reader.GotoBookmark(writer.GetBookmark());
  if (writer.First().ok() && !writer.Eof()) (void)writer.Delete();
  if (reader.Refresh().ok()) ReadRecord(reader);
}

// Packs, inserts and zaps through an exclusive handle, reading back after each.
void WriteExclusive(Table& table) {
  if (table.Pack().ok()) ReadAll(table);
  if (table.Insert().ok()) {
    EditRecord(table);
    if (!table.Post().ok()) table.Cancel();
    ReadAll(table);
  }
  if (table.Zap().ok()) ReadAll(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input = Split(data, size);
  if (input.dbf.empty()) return 0;
  {
    MemoryFileSystem fs;
    Install(fs, input, /*read_only=*/true);
    Table table(fs);
    if (table.Open("T.DBF").ok()) ReadAll(table);
  }
  {
    MemoryFileSystem fs;
    Install(fs, input, /*read_only=*/false);
    {
      Table writer(fs);
      Table reader(fs);
      if (writer.Open("T.DBF").ok() && !writer.IsReadOnly() && reader.Open("T.DBF").ok()) {
        WriteShared(writer, reader);
      }
    }
    Table table(fs);
    if (table.Open("T.DBF", ShareMode::kExclusive).ok() && !table.IsReadOnly()) {
      WriteExclusive(table);
    }
  }
  return 0;
}
