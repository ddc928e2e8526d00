// DivisionNames: the names of the category divisions (구분, table Scod80 of
// the project) that the category reports print division rows under.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "data/DataModule.h"

namespace tavrel::reports {

class DivisionNames {
 public:
  // Reads Scod80 from the project's working directory. When it is missing
  // or cannot be read (the open failure is said), asks "공종구분 파일이
  // 없습니다. 계속하시겠습니까?": false on No (the report does not open);
  // on Yes the report goes on without division names. The project's tables
  // are neither made nor changed.
  bool Load(data::DataModuleTav10& module);

  // The name of division `digit` ('1'..'9'), or nothing when Scod80 has no
  // record for it.
  const std::optional<std::string>& Name(char digit) const;
  void Set(char digit, std::string name);

 private:
  std::array<std::optional<std::string>, 10> names_;
};

}  // namespace tavrel::reports
