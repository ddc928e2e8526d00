// Fuzz target for the compound index reader: the input is a CDX file beside a
// small fixed table (fields CODE C12, SEQ N6, CODE1 C11, NAME C30). The
// directory and every tag are read raw, then the table is opened with the
// index — checked against the records, rebuilt where it disagrees — and
// walked, searched and edited in every tag's order. Any crash, hang or
// sanitizer report is a bug; so is an order that is not sorted by key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/MemoryFileSystem.h"
#include "xbase/CdxFile.h"
#include "xbase/DbfFile.h"
#include "xbase/Table.h"

namespace {

using tavrel::testing::MemoryFileSystem;
using tavrel::xbase::Table;

constexpr int kRecords = 24;
constexpr int kMaxSteps = 200;

void Require(bool condition) {
  if (!condition) std::abort();
}

void InstallTable(MemoryFileSystem& fs) {
  (void)tavrel::xbase::DbfFile::Create(fs, "T.DBF",
                                       {{"CODE", 'C', 12, 0}, {"SEQ", 'N', 6, 0}, {"CODE1", 'C', 11, 0},
                                        {"NAME", 'C', 30, 0}});
  Table table(fs);
  if (!table.Open("T.DBF").ok()) return;
  for (int n = 0; n < kRecords; ++n) {
    (void)table.Insert();
    (void)table.SetText("CODE", "0" + std::to_string(n % 5) + std::to_string(n % 3));
    (void)table.SetInteger("SEQ", (n * 7) % 11);
    (void)table.SetText("CODE1", "K" + std::to_string((n * 13) % 17));
    (void)table.SetText("NAME", n % 2 ? "\xB0\xA1\xB3\xAA" : "ITEM");
    (void)table.Post();
  }
  (void)table.SetRecNo(3);
  (void)table.Delete();
}

// Walks the current order forwards, checking that keys only ever move one
// way (up, or down for a descending tag).
void WalkInOrder(Table& table) {
  if (!table.First().ok()) return;
  std::string previous;
  int direction = 0;
  for (int n = 0; n < kMaxSteps && !table.Eof(); ++n) {
    std::string key = table.CurrentKey();
    if (n > 0 && key != previous) {
      int step = key > previous ? 1 : -1;
      if (direction == 0) direction = step;
      Require(step == direction);
    }
    previous = key;
    (void)table.GetText("NAME");
    if (!table.Next().ok()) return;
  }
  if (!table.Last().ok()) return;
  for (int n = 0; n < kMaxSteps && !table.Bof(); ++n) {
    if (!table.Prior().ok()) return;
  }
}

void Exercise(Table& table) {
  for (const std::string& tag : table.TagNames()) {
    if (!table.SetOrder(tag).ok()) continue;
    WalkInOrder(table);
    for (std::string_view key : {"0", "01", "K1", "\xB0", ""}) (void)table.Seek(key);
    (void)table.FindKey("02");
  }
  (void)table.SetOrder("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view cdx(reinterpret_cast<const char*>(data), size);
  auto directory = tavrel::xbase::ReadCdxDirectory(cdx, "T.CDX");
  if (directory.ok()) {
    for (const auto& tag : *directory) (void)tavrel::xbase::ReadCdxTagKeys(cdx, tag, ' ', "T.CDX");
  }

  MemoryFileSystem fs;
  InstallTable(fs);
  fs.SetBytes("T.CDX", std::string(cdx));
  bool rewritten = false;
  {
    Table table(fs);
    if (!table.Open("T.DBF", tavrel::xbase::ShareMode::kExclusive).ok()) return 0;
    rewritten = !table.TagNames().empty();
    Exercise(table);
    // Changes keep every tag right, and the index written back reads clean.
    if (table.SetRecNo(5).ok() && table.Edit().ok()) {
      (void)table.SetText("CODE", "99");
      (void)table.Post();
    }
    (void)table.Insert();
    (void)table.SetText("CODE", "00");
    (void)table.Post();
    if (table.Pack().ok()) Exercise(table);
  }
  Table reopened(fs);
  if (reopened.Open("T.DBF").ok()) {
    if (rewritten) Require(reopened.IndexProblems().empty());
    Exercise(reopened);
  }
  return 0;
}
