// DbfHeader: the table header and field descriptors of a DBF file, parsed from
// and written to bytes. docs/formats/dbf.md describes the layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Result.h"

namespace tavrel::xbase {

// How a field's bytes are read and written.
enum class FieldKind {
  kText,           // C: blank-padded bytes
  kNumber,         // N or F with decimals or more than 4 digits: read as a double
  kInteger,        // N or F with no decimals and at most 4 digits: read as an integer
  kLogical,        // L: T/t/Y/y true, F/f/N/n false, anything else unset
  kDate,           // D: YYYYMMDD
  kMemo,           // M: block number as 10 text digits into the memo file
  kBinaryMemo,     // M, G or P of 4 bytes: binary block number (FoxPro); read-only
  kBinaryInteger,  // I: 4-byte little-endian integer (FoxPro); read-only
  kDouble,         // B of 8 bytes: little-endian double (FoxPro); read-only
  kCurrency,       // Y: 8-byte little-endian integer in ten-thousandths; read-only
  kRaw,            // any other type: the bytes as text; read-only
};

// Where a table's memo texts live and how their blocks are laid out.
enum class MemoFormat { kNone, kDbt, kFpt };

struct FieldInfo {
  std::string name;  // as stored, NULs and trailing blanks removed
  char type = 'C';
  uint32_t offset = 0;  // from the start of the record (byte 0 is the deletion flag)
  uint32_t length = 0;
  uint8_t decimals = 0;
  FieldKind kind = FieldKind::kText;
  bool hidden = false;  // a FoxPro system field such as _NullFlags

  bool IsWritable() const {
    return kind == FieldKind::kText || kind == FieldKind::kNumber ||
           kind == FieldKind::kInteger || kind == FieldKind::kLogical ||
           kind == FieldKind::kDate || kind == FieldKind::kMemo;
  }
};

// A field to create: type one of C, N, F, L, D, M.
struct FieldSpec {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

struct DbfHeader {
  uint8_t version = 0x03;
  uint8_t year = 0;  // years since 1900
  uint8_t month = 1;
  uint8_t day = 1;
  uint32_t record_count = 0;
  uint16_t header_length = 0;
  uint16_t record_length = 0;
  std::vector<FieldInfo> fields;

  bool HasMemoFields() const;
  MemoFormat memo_format() const;
};

inline constexpr size_t kDbfPrefixSize = 32;

// Reads the fixed 32-byte prefix: version, date, record count, lengths.
// Corruption or NotSupported (with `name` in the message) for bytes that are no
// table header.
Result<DbfHeader> ParseDbfPrefix(std::string_view prefix, std::string_view name);

// Reads the field descriptors from the whole header (`header_length` bytes) into
// `header`, checking that the fields fit the record length.
Status ParseDbfFields(std::string_view bytes, std::string_view name, DbfHeader& header);

// Builds the header of a new dBASE III table (0x03, or 0x83 with memo fields).
// InvalidArgument for a field that dBASE III cannot hold.
Result<DbfHeader> MakeDbfHeader(const std::vector<FieldSpec>& specs);

// The header's bytes as written to the file, `header_length` bytes long.
std::string SerializeDbfHeader(const DbfHeader& header);

// The record count and last-update date, as written at bytes 1..7.
std::string SerializeDbfCountAndDate(const DbfHeader& header);

}  // namespace tavrel::xbase
