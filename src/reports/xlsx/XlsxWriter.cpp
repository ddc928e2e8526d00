// XlsxWriter: texts are code page 949 up to here; the workbook is UTF-8.
// Column widths follow the form's: a spreadsheet's unit is the width of a
// digit of its default font, about 5.25 points.
#include "reports/xlsx/XlsxWriter.h"

#include <xlsxwriter.h>

#include <map>
#include <string>
#include <tuple>

#include "xbase/Cp949.h"

namespace tavrel::reports::xlsx {

namespace {

constexpr double kPointsPerCharacter = 5.25;
constexpr int kA4 = 9;  // the spreadsheet's paper code
constexpr const char* kFace = "굴림체";

// A sheet's name: the report's name free of the characters a sheet name
// may not hold, at most 31 characters.
std::string SheetName(std::string_view title) {
  // Converted first so that the 31-character limit counts characters, not code page 949 bytes.
  std::string utf8 = Cp949ToUtf8(title);
  std::string name;
  int characters = 0;
  for (size_t i = 0; i < utf8.size() && characters < 31;) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The UTF-8 lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four. A Hangul syllable, for example, takes three.
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::string character = utf8.substr(i, length);
    i += length;
    // Only single-byte characters can be among the forbidden ones, so multibyte sequences are
    // always kept whole. Dropped characters do not count toward the limit.
    if (character.size() == 1 && std::string("[]:*?/\\'").find(character[0]) != std::string::npos)
      continue;
    name += character;
    ++characters;
  }
  // A title that is empty, or made only of forbidden characters, still gives the sheet a name.
  return name.empty() ? "Sheet1" : name;
}

// The number format of a figure printed with `decimals` decimals and,
// when `thousands`, grouped thousands.
std::string NumberFormat(int decimals, bool thousands) {
  // Example: 2 decimals with thousands gives "#,##0.00"; 0 decimals without thousands gives "0".
  std::string format = thousands ? "#,##0" : "0";
  if (decimals > 0) {
    format.push_back('.');
    format.append(static_cast<size_t>(decimals), '0');
  }
  return format;
}

// Caches one format per distinct look, so the workbook gets a handful of formats rather than one
// per cell.
class Formats {
 public:
  explicit Formats(lxw_workbook* workbook) : workbook_(workbook) {}

  lxw_format* Of(const SpreadsheetCell& cell, SpreadsheetRowKind kind) {
    // The key holds every attribute the format below is built from. Text cells use -1 for decimals
    // so they never share a number format's entry, and a heading row counts as bold.
    auto key = std::make_tuple(cell.boxed, cell.bold || kind == SpreadsheetRowKind::kHeading,
                               static_cast<int>(cell.justify), cell.number ? cell.decimals : -1,
                               cell.thousands, kind == SpreadsheetRowKind::kCaption);
    auto found = formats_.find(key);
    if (found != formats_.end()) return found->second;
    lxw_format* format = workbook_add_format(workbook_);
    format_set_font_name(format, kFace);
    // Only bold cells of a caption row get the larger size. Caption and bold are both in the key,
    // so the cache stays exact.
    format_set_font_size(format, kind == SpreadsheetRowKind::kCaption && cell.bold ? 14 : 9);
    if (std::get<1>(key)) format_set_bold(format);
    if (cell.boxed) format_set_border(format, LXW_BORDER_THIN);
    format_set_align(format, cell.justify == Justify::kLeft    ? LXW_ALIGN_LEFT
                             : cell.justify == Justify::kRight ? LXW_ALIGN_RIGHT
                                                               : LXW_ALIGN_CENTER);
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    if (cell.number)
      format_set_num_format(format, NumberFormat(cell.decimals, cell.thousands).c_str());
    formats_.emplace(key, format);
    return format;
  }

 private:
  lxw_workbook* workbook_;
  std::map<std::tuple<bool, bool, int, int, bool, bool>, lxw_format*> formats_;
};

lxw_error WriteCell(lxw_worksheet* worksheet, int row, const SpreadsheetCell& cell,
                    lxw_format* format) {
  auto r = static_cast<lxw_row_t>(row);
  auto c = static_cast<lxw_col_t>(cell.column);
  std::string text = Cp949ToUtf8(cell.text);
  // A cell spanning further columns or rows is merged first. The merge fills the range with an
  // empty string, and the write below then puts the value in its top-left cell.
  if (cell.last_column > cell.column || cell.last_row > row) {
    lxw_error merged = worksheet_merge_range(worksheet, r, c, static_cast<lxw_row_t>(cell.last_row),
                                             static_cast<lxw_col_t>(cell.last_column), "", format);
    if (merged != LXW_NO_ERROR) return merged;
  }
  // A number wins over the text. An empty text is still written as a blank so that its border and
  // alignment show.
  if (cell.number) return worksheet_write_number(worksheet, r, c, *cell.number, format);
  if (text.empty()) return worksheet_write_blank(worksheet, r, c, format);
  return worksheet_write_string(worksheet, r, c, text.c_str(), format);
}

void SetUpPage(lxw_worksheet* worksheet, const ReportSheet& sheet) {
  worksheet_set_landscape(worksheet);
  worksheet_set_paper(worksheet, kA4);
  // One page wide and as many pages tall as needed; the 0 leaves the height free.
  worksheet_fit_to_pages(worksheet, 1, 0);
  worksheet_center_horizontally(worksheet);
  // The frozen heading rows, 0 to frozen_rows - 1, also repeat at the top of every printed page.
  // With frozen_rows 3, that is rows 0 to 2.
  if (sheet.frozen_rows > 0) {
    worksheet_freeze_panes(worksheet, static_cast<lxw_row_t>(sheet.frozen_rows), 0);
    worksheet_repeat_rows(worksheet, 0, static_cast<lxw_row_t>(sheet.frozen_rows - 1));
  }
  for (size_t i = 0; i < sheet.widths.size(); ++i) {
    auto column = static_cast<lxw_col_t>(i);
    // Converts a form width to characters: a width of 105 gives 105 / 2 / 5.25 = 10 characters.
    worksheet_set_column(worksheet, column, column, sheet.widths[i] / 2.0 / kPointsPerCharacter,
                         nullptr);
  }
}

}  // namespace

Status WriteXlsx(const ReportSheet& sheet, std::string_view name,
                 const std::filesystem::path& path) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;  // merged cells need rows written in any order
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
  if (!workbook) return Status::IoError(path.string() + ": the workbook cannot be made");
  lxw_worksheet* worksheet = workbook_add_worksheet(workbook, SheetName(name).c_str());
  // When the library refuses the name, the sheet falls back to the library's default name.
  if (!worksheet) worksheet = workbook_add_worksheet(workbook, nullptr);
  SetUpPage(worksheet, sheet);
  Formats formats(workbook);
  lxw_error error = LXW_NO_ERROR;
  // Writing stops at the first cell that fails.
  for (size_t r = 0; r < sheet.rows.size() && error == LXW_NO_ERROR; ++r) {
    const SpreadsheetRow& row = sheet.rows[r];
    for (const SpreadsheetCell& cell : row.cells) {
      error = WriteCell(worksheet, static_cast<int>(r), cell, formats.Of(cell, row.kind));
      if (error != LXW_NO_ERROR) break;
    }
  }
  // The workbook is closed even after a failed write so its resources are released. An error from
  // writing takes precedence over the close's own error.
  lxw_error closed = workbook_close(workbook);
  if (error == LXW_NO_ERROR) error = closed;
  if (error != LXW_NO_ERROR) {
    std::error_code ignored;
    // A failed workbook is removed rather than left half written; a failure to remove it is
    // ignored.
    std::filesystem::remove(path, ignored);
    return Status::IoError(path.string() + ": " + lxw_strerror(error));
  }
  return Status::Ok();
}

}  // namespace tavrel::reports::xlsx
