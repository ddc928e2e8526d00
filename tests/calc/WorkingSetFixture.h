// WorkingSetFixture: a project's working set made from the master templates
// in a temporary program directory, with helpers to add rows and read them
// back, for the tests of the cost calculation.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/CodeLookup.h"
#include "data/DataModule.h"
#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"
#include "support/RecordingInteraction.h"
#include "support/RecordingProgress.h"
#include "support/TempDir.h"

namespace tavrel::calc {

using Fields = std::vector<std::pair<std::string, std::string>>;

class WorkingSetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data::WriteProgramDirectory(program_.path()).ok());
    module_.project().project_code = "P1";
    module_.project().work_dir = program_ / "_USER" / "P1";
    module_.project().rounding = {1, 'C'};
    std::filesystem::create_directories(module_.project().work_dir);
    for (const char* name : {"EKOG10.DBF", "EMST10.DBF", "ECOD20.DBF", "ECOD30.DBF", "ECOD40.DBF",
                             "ECOD90.DBF", "ELST20.DBF"}) {
      ASSERT_TRUE(data::PrepareTable(module_, name, "F", "Y")) << name;
    }
  }

  // Where rows are written: the handles the grids use (ECOD20 and ECOD90
  // live on their second handles).
  xbase::Table& Table(const std::string& name) {
    if (name == "ECOD20" || name == "ECOD90") return module_.Second(name);
    return module_.Main(name);
  }

  // Adds a row; values are UTF-8 and stored as code page 949.
  void Add(const std::string& table, const Fields& fields) {
    xbase::Table& t = Table(table);
    ASSERT_TRUE(t.Insert().ok());
    for (const auto& [name, value] : fields) {
      ASSERT_TRUE(t.SetText(name, data::Cp949Text(value)).ok()) << table << "." << name << "=" << value;
    }
    ASSERT_TRUE(t.Post().ok());
  }

  void Category(const std::string& code, Fields more = {}) {
    more.insert(more.begin(), {"CODE", code});
    Add("EKOG10", more);
  }
  void Item(const std::string& category, int seq, const std::string& code, const std::string& quantity,
            Fields more = {}) {
    Fields fields = {{"CODE", category}, {"SEQ", std::to_string(seq)}, {"CODE1", code}, {"QUAN", quantity}};
    fields.insert(fields.end(), more.begin(), more.end());
    Add("EMST10", fields);
  }

  // A number of the row with this whole code, read through a fresh handle.
  double Number(const std::string& table, const std::string& code, const char* field,
                const char* code_field = "CODE", int seq = 0) {
    xbase::Table t;
    auto path = module_.project().work_dir / (table + ".DBF");
    EXPECT_TRUE(t.Open(path, xbase::ShareMode::kShared).ok()) << path;
    for (Status s = t.First(); s.ok() && t.RecNo() != 0 && !t.Eof(); s = t.Next()) {
      if (t.GetTextView(code_field) == code && (seq == 0 || t.GetInteger("SEQ") == seq)) {
        return t.GetFloat(field);
      }
    }
    ADD_FAILURE() << table << " has no " << code;
    return -1;
  }
  double ItemNumber(const std::string& category, int seq, const char* field) {
    return Number("EMST10", category, field, "CODE", seq);
  }

  testing::TempDir program_;
  testing::RecordingInteraction interaction_;
  data::DataModuleTav10 module_{program_.path(), interaction_};
};

using testing::RecordingProgress;

}  // namespace tavrel::calc
