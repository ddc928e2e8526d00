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
  PostQuietly(row);
  module_.project().modified = true;
}

void EditRules::PostQuietly(xbase::Table& table) {
  if (!IsEditing(table)) return;
  bool was_attached = attached_;
  attached_ = false;
  (void)table.Post();
  attached_ = was_attached;
}

void EditRules::QuantityChanged(xbase::Table& item) {
  std::string quantity(item.GetTextView("QUAN"));
  bool blank = quantity.find_first_not_of(' ') == std::string::npos;
  if (!blank && data::IsNotNumber(quantity)) {
    module_.interaction().ShowMessage(data::Cp949Text("수량입력 오류"), "", data::Icon::kInformation);
    bool was_attached = attached_;
    attached_ = false;
    (void)item.Post();
    if (item.Edit().ok() && item.SetText("QUAN", "").ok()) (void)item.Post();
    attached_ = was_attached;
    return;
  }
  PostQuietly(item);
  Recalculate();
  module_.project().modified = true;
}

void EditRules::PriceChanged(xbase::Table& item) {
  PostQuietly(item);
  if (module_.options().danga_update) {
    // Copying to the other items writes through a second handle: the grid
    // shows the new prices when it rereads.
    busy_ = true;
    (void)recalculation_.ApplyPriceToSameItems(item.GetTextView("CODE1"), item.GetFloat("CST"),
                                               item.GetFloat("LABOR"), item.GetFloat("EXPEN"));
    busy_ = false;
  }
  Recalculate();
  module_.project().modified = true;
}

void EditRules::Recalculate() {
  busy_ = true;
  if (module_.options().auto_calc) {
    (void)recalculation_.RecalculateAll();
  } else {
    (void)recalculation_.RecalculateCategory();
  }
  busy_ = false;
}

}  // namespace tavrel::calc
