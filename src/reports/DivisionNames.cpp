// DivisionNames: Scod80 holds at most nine rows and is read whole when the
// report opens. It is read where it is rather than prepared: preparing
// would copy the empty template into a project that has none, and a report
// changes nothing in the project.
#include "reports/DivisionNames.h"

#include "data/FileRoutines.h"
#include "data/TableWalk.h"
#include "reports/OwnCursor.h"
#include "xbase/File.h"

namespace tavrel::reports {

namespace {

const std::optional<std::string> kNone;

}  // namespace

bool DivisionNames::Load(data::DataModuleTav10& module) {
  names_ = {};
  data::Interaction& interaction = module.interaction();
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(module.project().work_dir / "SCOD80.DBF");
  bool read = false;
  if (found.ok()) {
    xbase::Table table;
    if (data::OpenTable(table, *found, "F", interaction)) {
      Status status = data::ForEachRecord(table, [&] {
        std::string code = TrimEnd(table.GetTextView("CODE"));
        if (code.size() == 1 && code[0] >= '1' && code[0] <= '9' && !names_[static_cast<size_t>(code[0] - '0')]) {
          names_[static_cast<size_t>(code[0] - '0')] = TrimEnd(table.GetTextView("NAME"));
        }
        return Status::Ok();
      });
      read = status.ok();
      if (!read) names_ = {};
      table.Close();
    }
  }
  if (read) return true;
  return interaction.Ask(data::Cp949Text("공종구분 파일이 없습니다. 계속하시겠습니까?"), data::Cp949Text("확인"),
                         data::Icon::kConfirmation, data::Buttons::kYesNo, data::Answer::kYes) == data::Answer::kYes;
}

const std::optional<std::string>& DivisionNames::Name(char digit) const {
  if (digit < '1' || digit > '9') return kNone;
  return names_[static_cast<size_t>(digit - '0')];
}

void DivisionNames::Set(char digit, std::string name) {
  if (digit >= '1' && digit <= '9') names_[static_cast<size_t>(digit - '0')] = std::move(name);
}

}  // namespace tavrel::reports
