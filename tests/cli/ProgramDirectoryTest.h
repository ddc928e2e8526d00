// ProgramDirectoryTest: a fixture giving each test a program directory of its
// own (master templates and the archive library), named by TAVREL_HOME, as
// tests run side by side.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/MasterTemplates.h"
#include "support/TempDir.h"

namespace tavrel::cli {

class ProgramDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data::WriteProgramDirectory(program_.path()).ok());
    std::filesystem::copy_file(std::filesystem::path(TAVREL_STAGE_DIR) / "libparcel32.so",
                               program_ / "libparcel32.so");
    setenv("TAVREL_HOME", program_.path().c_str(), 1);
  }
  void TearDown() override { unsetenv("TAVREL_HOME"); }

  testing::TempDir program_;
};

}  // namespace tavrel::cli
