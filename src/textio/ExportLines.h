// ExportLines: the fixed-column lines of the five text project files, made
// from the values of one row (CR LF not included). A number that its column
// cannot hold is an error naming the column, never a cut or shifted line.
// Texts are code page 949 and are written as they are.
#pragma once

#include <string>
#include <string_view>

#include "xbase/Result.h"

namespace tavrel::textio {

// MAIN.TXT (92 columns): the first 10 bytes of the project code, the name in
// 80 (a longer name is cut at a character boundary), the procurement code of
// `procurement_name` ("01" for a name outside the six).
std::string MainLine(std::string_view code, std::string_view name,
                     std::string_view procurement_name);

// GONGJONG.TXT (46 columns): the code padded with "0" to 12, the name, and
// the number of sets as a whole number (its fraction dropped) in 4 columns.
Result<std::string> CategoryLine(std::string_view code, std::string_view name, double sets);

// One unit price analysis with the amounts the file carries for it.
struct AnalysisHeading {
  std::string code, name, stad, unit;
  double material = 0, labour = 0, expense = 0;
};

// UNIT.TXT (113 columns).
Result<std::string> AnalysisLine(const AnalysisHeading& heading);

// An item or analysis component as the staging tables hold it for writing.
struct StagedRow {
  std::string code;  // category code of an item, analysis code of a component
  double seq = 0;
  std::string code1, name, stad, unit, quan, remark, soksung, jigupjaje;
  double cst = 0, labor = 0, expen = 0;
  double sonjuk = 0;   // the option plus 1 (1..4) of a percentage row; 0: none
  double sonsave = 0;  // likewise 1..3
  double jukyull = 0;  // the rate as a fraction (3 % is 0.03); 0: none
};

// MAINPART.TXT (158 columns): the quantity text as it stands; column 158 is
// "1" when JIGUPJAJE is the supplied-material mark.
Result<std::string> ItemLine(const StagedRow& row);

// UNITPART.TXT (157 columns): the code padded with blanks; the quantity as a
// number when it is a plain number, otherwise its text as it stands, so that
// no quantity is lost; the remark cut to 12; column 157 "1" when JIGUPJAJE is
// not blank.
Result<std::string> ComponentLine(const StagedRow& row);

}  // namespace tavrel::textio
