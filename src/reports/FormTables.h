// FormTables: one print form read from its three definition tables — the
// field setup, the variable-field setup and the item setup — into memory,
// and the facts about its bands worked out from it.
#pragma once

#include <cstddef>

#include "reports/PrintForm.h"
#include "xbase/Status.h"
#include "xbase/Table.h"

namespace tavrel::reports {

// What a form holds beyond the room there is for it.
enum class FormLimit { kNone, kItems, kVariables };

struct FormReadOutcome {
  Status status;                          // a table that could not be read
  FormLimit exceeded = FormLimit::kNone;  // the form is too large
  size_t count = 0;                       // its items or variables then
};

// Reads the form into `form` (cleared first): every item record in table
// order, the field definitions of "F" items, a field variable for each of
// them that has a variable-field record, a calculated variable for each "V"
// item, and then a hidden item and field variable for every variable-field
// record whose name no variable has yet. The three tables must be open;
// their positions move. A form that does not fit is left empty.
FormReadOutcome ReadPrintForm(xbase::Table& fields, xbase::Table& variable_fields, xbase::Table& items,
                              PrintForm& form);

// Works out which items each band prints and the facts of the joined row
// and the calculated variables.
void WorkOutBands(PrintForm& form);

}  // namespace tavrel::reports
