// PrintForm: a print form as loaded into memory — its items with their
// parsed boxes and fonts, the field definitions they print, the form
// variables, and the facts the band engine needs about them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reports/ReportOutput.h"

namespace tavrel::reports {

// The most items (printed and hidden together) and variables a form holds.
inline constexpr int kMaxItems = 249;
inline constexpr int kMaxVariables = 199;

// A field definition of the field setup table. Texts are code page 949,
// trailing blanks removed.
struct FieldDefinition {
  int seq_no = 0;
  std::string check_field;  // "*": a field the report computes
  std::string field_name;   // a column, or "G-..." for computed fields
  std::string seek_table;
  std::string seek_field;   // set: the field prints nothing
  std::string table_name;   // "EKOG10", ...; empty for computed fields
  std::string join_field;   // "J": printed in the joined detail row
  char field_type = ' ';    // C, N, G, D, P or L
};

// The font of an item, parsed from its 41-character description.
struct ItemFont {
  std::string face;       // leading blanks dropped
  uint32_t color = 0;
  int height = 0;         // negative for a character height, in screen pixels
  int text_height = 0;    // centres the text in its box
  uint8_t styles = 0;     // FontStyle bits
  Pitch pitch = Pitch::kDefault;
};

struct PrintItem {
  std::string area;       // MT, ST, DE, SH, GH, FO, E1, E2; empty for hidden items
  char type = ' ';        // T, V, F
  bool joined = false;    // ITEMJOIN "J"
  std::string caption;    // text, or the number pattern
  int x = 0, y = 0, h = 0, w = 0;  // design units (half-points)
  bool line_left = false, line_right = false, line_top = false, line_bottom = false;
  Justify justify = Justify::kCenter;
  int print_no = 0;
  int etc_no = 0;         // 1 or 2: print the E1 or E2 items in this item's row
  bool prt_pass = false;  // an empty data field prints no box and takes no height
  ItemFont font;
  int char_start = 1;     // PRNCHARNO: first byte (1-based) and byte count
  int char_count = 0;
  bool whole_text = false;  // PRNCHARNO empty or unreadable: the text uncut
  std::string val_name;
  char round_cut = ' ';   // C, R, I
  std::string round_cut_no;
  std::string cal;
  int item_fields = 0;
  bool val_add = false;
  std::optional<FieldDefinition> field;
  bool hidden = false;    // holds only a field definition for a variable

  // In the joined detail row (DJ) rather than the main row (DM).
  bool InJoinedRow() const { return joined || (field && field->join_field == "J"); }
};

struct PrintVariable {
  char kind = 'F';        // F field value, C calculated
  std::string name;
  int seq_no = -1;        // the field definition's, -1 for calculated
  int item = 0;           // index into PrintForm::items
  bool accumulates = false;
  double value = 0;
  bool has_value = false;
  // The calculated variable's expression, blanks removed, and whether its
  // parentheses pair up; worked out once when the form loads.
  std::string expression;
  bool balanced = true;
  // Its item's ROUNDCUT and ROUNDCUTNO, read once.
  char round_mode = 'C';
  int round_position = 1;
};

// The main setup record of a form, read from its table.
struct FormSetup {
  std::string form_no;
  std::string form_name;
  std::string paper_type;
  int mtitle_height = 0;
  int stitle_height = 0;
  int detail_height = 0;
  int stotal_height = 0;
  int gtotal_height = 0;
  int footer_height = 0;
  int paper_left = 0;    // design units
  int paper_top = 0;     // design units
  int paper_height = 0;  // points
  bool fill_last = false;  // FORMLASTLI "Y"
  int line_count = 0;
};

// Which items a band prints, worked out once per load: the items of an area
// before the first item without one, in item-table order.
struct BandItems {
  std::vector<int> mt, st, dm, dj, sh, gh, fo, e1, e2;
};

struct PrintForm {
  std::vector<PrintItem> items;
  std::vector<PrintVariable> variables;
  BandItems bands;
  bool has_calculated = false;
  bool has_joined = false;
  int joined_top = 0;     // smallest Y of the joined items
  int joined_height = 0;  // largest Y+H of them less that top

  bool HasMt() const { return !bands.mt.empty(); }
  bool HasSt() const { return !bands.st.empty(); }
  bool HasFo() const { return !bands.fo.empty(); }
};

}  // namespace tavrel::reports
