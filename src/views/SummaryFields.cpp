/*
 * Moves the stored summary fields between a table's current record and a SummaryRow, and compares
 * two rows on those fields. WriteSummaryRow can write only the fields that differ from an earlier
 * copy, which lets a rewrite touch just what changed. SameStoredFields uses the same set of
 * fields, leaving out the record and the mark.
 */
#include "views/SummaryFields.h"

#include "data/FieldSetter.h"

namespace tavrel::views {

SummaryRow ReadSummaryRow(const xbase::Table& table) {
  SummaryRow row;
  // The record number is kept so that later writes can find this row again after its number
  // changes.
  row.record = table.RecNo();
  row.seq = static_cast<int>(table.GetInteger("SEQ"));
  row.old_seq = static_cast<int>(table.GetInteger("OLDSEQ"));
  row.code = table.GetTextView("CODE");
  row.name = table.GetTextView("NAME");
  row.formula = table.GetTextView("SANSIK");
  row.amount = table.GetFloat("SANKUM");
  row.remark = table.GetTextView("REMARK");
  row.gusb = table.GetTextView("GUSB");
  row.print_name = table.GetTextView("PRINTNAME");
  return row;
}

Status WriteSummaryRow(xbase::Table& table, const SummaryRow& row, const SummaryRow* before) {
  data::FieldSetter set(table);
  // Without a before row, every field counts as changed. Otherwise a field counts as changed only
  // when it differs.
  auto changed = [before](const auto& now, const auto& then) { return !before || !(now == then); };
  // With no before row, old is just an alias of row so the reference is valid. The comparisons
  // never use it then.
  const SummaryRow& old = before ? *before : row;
  if (changed(row.seq, old.seq)) set.Integer("SEQ", row.seq);
  if (changed(row.old_seq, old.old_seq)) set.Integer("OLDSEQ", row.old_seq);
  if (changed(row.code, old.code)) set.Text("CODE", row.code);
  if (changed(row.name, old.name)) set.Text("NAME", row.name);
  if (changed(row.formula, old.formula)) set.Text("SANSIK", row.formula);
  // The amount is compared exactly with ==, so any difference at all rewrites SANKUM.
  if (changed(row.amount, old.amount)) set.Number("SANKUM", row.amount);
  if (changed(row.remark, old.remark)) set.Text("REMARK", row.remark);
  if (changed(row.gusb, old.gusb)) set.Text("GUSB", row.gusb);
  if (changed(row.print_name, old.print_name)) set.Text("PRINTNAME", row.print_name);
  // The error comes from the setter, not from each field call, so a refusal partway is reported
  // only here.
  return set.status();
}

bool SameStoredFields(const SummaryRow& a, const SummaryRow& b) {
  // The record and the mark are left out, so a row that moved record or mark but not fields counts
  // as unchanged.
  return a.seq == b.seq && a.old_seq == b.old_seq && a.code == b.code && a.name == b.name &&
         a.formula == b.formula && a.amount == b.amount && a.remark == b.remark && a.gusb == b.gusb &&
         a.print_name == b.print_name;
}

}  // namespace tavrel::views
