// DeferredWrites: a recalculation changes tens of thousands of records; one
// write each, with the operating system's work per write, cost more than
// the computation. Gathered, they reach the file page by page.
#include "xbase/DeferredWrites.h"

namespace tavrel::xbase {

DeferredWrites::DeferredWrites(std::initializer_list<Table*> tables) : tables_(tables) {
  for (Table* table : tables_) table->DeferWrites();
}

DeferredWrites::~DeferredWrites() {
  if (!committed_) (void)Commit();
}

Status DeferredWrites::Commit() {
  committed_ = true;
  Status first;
  for (Table* table : tables_) {
    if (!table->IsActive()) continue;
    Status status = table->Commit();
    if (first.ok() && !status.ok()) first = status;
  }
  return first;
}

}  // namespace tavrel::xbase
