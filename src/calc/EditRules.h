// EditRules: what follows a user's edit in the grids — a bill quantity or
// unit price, or a material list price. The edit is posted at once, an item
// price is copied to every item with the same code when the user wants it,
// and the amounts are recalculated, so the category amounts on screen always
// match the items.
#pragma once

#include "calc/Recalculation.h"
#include "data/DataModule.h"

namespace tavrel::calc {

class EditRules {
 public:
  // Installs the rules on the grids' handles of EMST10 and ELST20 (attached)
  // and becomes `recalculation`'s change-handler switch. Both must outlive
  // the rules.
  EditRules(data::DataModuleTav10& module, Recalculation& recalculation);
  ~EditRules();
  EditRules(const EditRules&) = delete;
  EditRules& operator=(const EditRules&) = delete;

  // Attaches or detaches all the rules; bulk writers detach them while they
  // write. Handles opened later get the rules too.
  void SetChangeHandlers(bool on);
  bool attached() const { return attached_; }

 private:
  void Install();
  void OnItemFieldChange(xbase::Table& item, int field);
  void OnListFieldChange(xbase::Table& row, int field);
  void QuantityChanged(xbase::Table& item);
  void PriceChanged(xbase::Table& item);
  void Recalculate();
  // Posts a pending edit with the rules detached, so that nothing re-enters.
  // Posts a pending edit without waking the handlers; false (shown) when
  // the row could not be stored.
  bool PostQuietly(xbase::Table& table);
  void ReportUnsaved(const Status& status);

  data::DataModuleTav10& module_;
  Recalculation& recalculation_;
  bool attached_ = true;
  bool busy_ = false;
};

}  // namespace tavrel::calc
