// DbfBuilder: table bytes laid out by hand, the way other xBase writers lay
// them out, for tests of what the engine reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrel::testing {

struct RawField {
  std::string name;  // written as given, NUL padded to 11 bytes
  char type = 'C';
  uint8_t length = 0;
  uint8_t decimals = 0;
  uint8_t flags = 0;  // Visual FoxPro field flags (1 = system field)
};

struct DbfBuilder {
  uint8_t version = 0x03;
  std::vector<RawField> fields;
  // Each record's bytes after the deletion flag; padded or cut to the record
  // length. A leading '*' in `deleted` marks the record deleted.
  std::vector<std::string> records;
  std::vector<bool> deleted;
  std::optional<uint32_t> stated_count;   // the header's count, when it should lie
  size_t bytes_after_terminator = 0;      // e.g. 263 for a Visual FoxPro backlink
  bool end_mark = true;

  // Adds a record; `values` are concatenated in field order, each blank-padded
  // to its field's length.
  void Add(const std::vector<std::string>& values, bool is_deleted = false);
  uint16_t RecordLength() const;
  uint16_t HeaderLength() const;
  std::string Build() const;
};

// Memo file bytes: a dBASE III DBT whose blocks hold `texts` (block 1, 2, ...),
// each ending in a single end mark, with the header's next block set right.
std::string BuildDbt3(const std::vector<std::string>& texts);
// A dBASE IV DBT with 512-byte blocks; each memo in its own run of blocks.
std::string BuildDbt4(const std::vector<std::string>& texts);
// A FoxPro FPT with 64-byte blocks; returns the bytes and each text's block.
std::string BuildFpt(const std::vector<std::string>& texts, std::vector<uint32_t>* blocks);

}  // namespace tavrel::testing
