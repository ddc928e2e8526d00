// ExportStaging: the staging copies of the bill items (EMST12) or of the
// analysis components (ECOD42) that the export writes, in which the
// percentage-row links of the estimate are turned into the form of the text
// files: every row whose JUK marks form the same pattern gets the same group
// number (SOKSUNG) within its category or analysis, each pattern numbered in
// EMST13 / ECOD43, and each percentage row ("PPS…n") names the groups of the
// rows marked in its JUKn as an "A" code (at most four groups).
#pragma once

#include "data/DataModule.h"
#include "data/Interaction.h"

namespace tavrel::textio {

// What differs between the items and the analysis components.
struct StagingKind {
  const char* source;     // "EMST10" / "ECOD40", read through a cursor of its own
  const char* staging;    // "EMST12" / "ECOD42"
  const char* patterns;   // "EMST13" / "ECOD43"
  const char* owner;      // what groups belong to, for messages (UTF-8): "공종" / "일위대가"
  const char* text_file;  // where the rows go, for messages: "MAINPART.TXT" / "UNITPART.TXT"
  bool components;        // prices from CST1, LABOR1, EXPEN1; the supplied mark from GUB1
};

extern const StagingKind kItemStaging;
extern const StagingKind kComponentStaging;

// Empties the staging and pattern tables and fills them from every row of
// the source (ZZTM subtotal rows left out), in category or analysis order,
// stepping `progress` (its label is the caller's). Rates become fractions
// (3 % is 0.03); a percentage row gets GUB1 "T" and its SONJUK and SONSAVE
// options plus 1. A value that a staging field cannot hold is left out of
// that row, which is still written.
//
// On success the staging table is open on the module's main handle in index
// order (CODE, then SEQ); its second handle and the pattern table are closed.
// False when a table cannot be opened or written, or when a category or
// analysis has more than 99 groups (the files give a group two digits); the
// user has been told. The caller closes the handles in either case.
bool PrepareExportStaging(data::DataModuleTav10& module, const StagingKind& kind,
                          data::ProgressTarget& progress);

}  // namespace tavrel::textio
