// The rules are installed once on each handle and switched by a flag:
// replacing a handle's handler while it runs would destroy the very handler
// that is running.
#include "calc/EditRules.h"

#include "data/NumberRules.h"

namespace tavrel::calc {

namespace {

bool IsField(const xbase::Table& table, int field, const char* name) {
  return field >= 0 && field < table.FieldCount() && table.FieldName(field) == name;
}

bool IsPriceField(const xbase::Table& table, int field) {
  return IsField(table, field, "CST") || IsField(table, field, "LABOR") || IsField(table, field, "EXPEN");
}

bool IsEditing(const xbase::Table& table) {
  return table.state() == xbase::TableState::kEdit || table.state() == xbase::TableState::kInsert;
}

}  // namespace

EditRules::EditRules(data::DataModuleTav10& module, Recalculation& recalculation)
    : module_(module), recalculation_(recalculation) {
  Install();
  recalculation_.SetChangeHandlerSwitch([this](bool on) { SetChangeHandlers(on); });
}

EditRules::~EditRules() {
  recalculation_.SetChangeHandlerSwitch(nullptr);
  module_.Main("EMST10").SetOnFieldChange(nullptr);
  module_.Main("ELST20").SetOnFieldChange(nullptr);
}

void EditRules::Install() {
  module_.Main("EMST10").SetOnFieldChange(
      [this](xbase::Table& item, int field) { OnItemFieldChange(item, field); });
  module_.Main("ELST20").SetOnFieldChange(
      [this](xbase::Table& row, int field) { OnListFieldChange(row, field); });
}

void EditRules::SetChangeHandlers(bool on) { attached_ = on; }

void EditRules::OnItemFieldChange(xbase::Table& item, int field) {
  if (!attached_ || busy_) return;
  if (IsField(item, field, "QUAN")) {
    QuantityChanged(item);
  } else if (IsPriceField(item, field)) {
    PriceChanged(item);
  }
}

void EditRules::OnListFieldChange(xbase::Table& row, int field) {
  if (!attached_ || busy_ || !IsPriceField(row, field)) return;
  // The list's prices reach the bill only when the user applies them.
  if (!PostQuietly(row)) return;
  module_.project().modified = true;
}

bool EditRules::PostQuietly(xbase::Table& table) {
  if (!IsEditing(table)) return true;
  bool was_attached = attached_;
  attached_ = false;
  Status posted = table.Post();
  attached_ = was_attached;
  if (!posted.ok()) ReportUnsaved(posted);
  return posted.ok();
}

void EditRules::ReportUnsaved(const Status& status) {
  // The edit stays pending in the grid, so the user can correct it or try
  // again; nothing is recalculated from a value the file does not hold.
  module_.interaction().ShowMessage(data::Cp949Text("입력한 내용을 저장하지 못했습니다.\r\r") + status.message(),
                                    data::Cp949Text("저장"), data::Icon::kError);
}

void EditRules::QuantityChanged(xbase::Table& item) {
  std::string quantity(item.GetTextView("QUAN"));
  bool blank = quantity.find_first_not_of(' ') == std::string::npos;
  if (!blank && data::IsNotNumber(quantity)) {
    module_.interaction().ShowMessage(data::Cp949Text("수량입력 오류"), "", data::Icon::kInformation);
    bool was_attached = attached_;
    attached_ = false;
    Status status = item.Post();
    if (status.ok()) status = item.Edit();
    if (status.ok()) status = item.SetText("QUAN", "");
    if (status.ok()) status = item.Post();
    attached_ = was_attached;
    if (!status.ok()) ReportUnsaved(status);
    return;
  }
  if (!PostQuietly(item)) return;
  Recalculate();
  module_.project().modified = true;
}

void EditRules::PriceChanged(xbase::Table& item) {
  if (!PostQuietly(item)) return;
  if (module_.options().danga_update) {
    // Copying to the other items writes through a second handle: the grid
    // shows the new prices when it rereads. A failure there has been shown
    // by the command; the edited item itself is stored, so the sums go on.
    busy_ = true;
    recalculation_.ApplyPriceToSameItems(item.GetTextView("CODE1"), item.GetFloat("CST"), item.GetFloat("LABOR"),
                                         item.GetFloat("EXPEN"));
    busy_ = false;
  }
  Recalculate();
  module_.project().modified = true;
}

void EditRules::Recalculate() {
  busy_ = true;
  // Both commands show their own failures and the amounts they could not
  // store; there is nothing more to do with the result here.
  if (module_.options().auto_calc) {
    recalculation_.RecalculateAll();
  } else {
    recalculation_.RecalculateCategory();
  }
  busy_ = false;
}

}  // namespace tavrel::calc
