#include "views/MarkColumn.h"

#include "data/Interaction.h"
#include "data/TableWalk.h"

namespace tavrel::views {

const std::string& MarkText() {
  static const std::string kMark = data::Cp949Text("☜");
  return kMark;
}

void InstallMarkRule(xbase::Table& rows, const std::set<std::string>& marked) {
  const std::set<std::string>* list = &marked;
  rows.SetOnCalcFields([list](xbase::Table& table) {
    // An empty list sets nothing: the fetch has already emptied the field.
    if (list->empty()) return;
    std::string code(table.GetTextView("CODE"));
    // A handle without DEF_CHK has nothing to show the mark in.
    if (list->count(code) > 0) (void)table.SetText("DEF_CHK", MarkText());
  });
}

bool ShowsMark(const xbase::Table& rows) { return rows.GetText("DEF_CHK") == MarkText(); }

Result<RowCodes> ReadRowCodes(xbase::Table& table) {
  RowCodes codes;
  Status walked = data::ForEachRecord(table, [&] {
    codes.emplace_back(table.GetTextView("CODE"));
    return Status::Ok();
  });
  if (!walked.ok()) return walked;
  // An empty table has no record to go back to.
  if (!codes.empty()) TAVREL_RETURN_IF_ERROR(table.First());
  return codes;
}

}  // namespace tavrel::views
