// StagedRowsImport: the item lines of MAINPART.TXT and the component lines of
// UNITPART.TXT, read into their staging table, their percentage rows linked
// to their base rows, and copied into the estimate's table.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/DataModule.h"

namespace tavrel::textio {

// Where the two files differ.
struct StagedLayout {
  const char* staging;      // "EMST12" or "ECOD42"
  const char* target;       // "EMST10" or "ECOD40"
  int code_width;           // 12 (a padded category code) or 11 (an analysis code)
  bool empty_staging;       // the item staging table is emptied first
  const char* read_label;   // UTF-8
  const char* copy_label;
};

const StagedLayout& ItemLayout();
const StagedLayout& ComponentLayout();

class StagedRowsImport {
 public:
  // `change_handlers` detaches (false) and attaches (true) the edit rules
  // around the copy into the estimate's table.
  StagedRowsImport(data::DataModuleTav10& module, data::ProgressTarget& progress,
                   std::function<void(bool)> change_handlers, const StagedLayout& layout);

  // Reads `file` into the staging table, links its percentage rows and
  // copies the rows into the target table. False, with the reason shown,
  // when a table could not be opened or written or the file holds a line
  // too long to be one of its lines: the import cannot go on.
  bool Run(const std::filesystem::path& file);

 private:
  bool OpenStaging();
  bool Fail(const xbase::Table& table, const Status& status);
  bool ReadLines(const std::filesystem::path& file);
  Status AppendLine(std::string_view line, const std::string& code, int seq);
  Status LinkPercentageRows();
  Status MarkGroup(const std::string& code, std::string_view group, int n);
  Status CopyToTarget();
  Status CopyRow(xbase::Table& staging, xbase::Table& target);
  void CloseStaging();

  // A column of MAINPART.TXT; UNITPART.TXT's sit one byte to the left.
  std::string_view Column(std::string_view line, int first, int width) const;

  // A field a copied row takes over, by its place in each table.
  struct CopiedField {
    int from = -1;
    int to = -1;
    std::string to_name;  // for the message when the target lacks it
  };

  data::DataModuleTav10& module_;
  data::ProgressTarget& progress_;
  std::function<void(bool)> change_handlers_;
  const StagedLayout& layout_;
  int generated_codes_ = 0;
  std::vector<CopiedField> copied_;  // looked up as a copy starts
  std::vector<std::string> unlinked_;  // percentage rows past the eighth
};

}  // namespace tavrel::textio
