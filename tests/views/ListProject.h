// ListProject: a project's working set made from the master templates in a
// temporary program directory — the categories and analysis headings the list
// windows read — with its working and temporary directories, for the tests of
// the list windows' logic.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/DataModule.h"
#include "data/Interaction.h"
#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"

namespace tavrel::views {

class ListProject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data::WriteProgramDirectory(program_.path()).ok());
    data::ProjectState& project = module_.project();
    project.program_dir = program_.path();
    project.project_code = "P1";
    project.work_dir = program_ / "_USER" / "P1";
    project.temp_dir = program_ / "_MASTER" / "_TMP" / "P1";
    std::filesystem::create_directories(project.work_dir);
    std::filesystem::create_directories(project.temp_dir);
    for (const char* name : {"EKOG10.DBF", "ECOD30.DBF"}) {
      ASSERT_TRUE(data::PrepareTable(module_, name, "F", "Y")) << name;
    }
  }

  // Adds a row to the module's main handle of `table`; texts are UTF-8,
  // stored as code page 949.
  void Add(const char* table, std::initializer_list<std::pair<const char*, std::string>> fields) {
    xbase::Table& t = module_.Main(table);
    ASSERT_TRUE(t.Insert().ok());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetText(name, data::Cp949Text(value)).ok()) << name;
    ASSERT_TRUE(t.Post().ok());
  }

  testing::TempDir program_;
  testing::RecordingInteraction interaction_;
  data::DataModuleTav10 module_{program_.path(), interaction_};
};

}  // namespace tavrel::views
