// IndexRebuildNotice: an information message, as for any other outcome the
// user cannot act on but should know of: the project opened, and its index
// files were made again.
#include "data/IndexRebuildNotice.h"

#include <algorithm>

namespace tavrel::data {

void IndexRebuildNotice::Add(std::string_view file_name) {
  if (std::find(tables_.begin(), tables_.end(), file_name) == tables_.end())
    tables_.emplace_back(file_name);
  if (gatherings_ == 0) Tell();
}

void IndexRebuildNotice::Tell() {
  if (tables_.empty()) return;
  std::string names;
  for (const std::string& table : tables_) names += (names.empty() ? "" : ", ") + table;
  tables_.clear();
  interaction_.ShowMessage(
      Cp949Text("색인 파일이 손상되어 다시 만들었습니다.") + "\r\r( " + names + " )",
      Cp949Text("확인"), Icon::kInformation);
}

IndexRebuildNotice::Gathering::Gathering(IndexRebuildNotice& notice) : notice_(notice) {
  ++notice_.gatherings_;
}

IndexRebuildNotice::Gathering::~Gathering() {
  if (--notice_.gatherings_ == 0) notice_.Tell();
}

}  // namespace tavrel::data
