// Tests that a command's deferred writes reach the file when it commits, and
// when it stops early without committing.
#include "xbase/DeferredWrites.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace tavrel::xbase {
namespace {

using testing::TempDir;

const std::vector<FieldSpec> kFields = {{"CODE", 'C', 8, 0}, {"QTY", 'N', 6, 0}};

class DeferredWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A.DBF", "B.DBF"}) {
      ASSERT_TRUE(DbfFile::Create(*FileSystem::Default(), dir_ / name, kFields).ok());
    }
  }

  // Adds a record with QTY `qty` to each table.
  static Status AddToEach(std::initializer_list<Table*> tables, int qty) {
    for (Table* table : tables) {
      TAVREL_RETURN_IF_ERROR(table->Insert());
      TAVREL_RETURN_IF_ERROR(table->SetInteger("QTY", qty));
      TAVREL_RETURN_IF_ERROR(table->Post());
    }
    return Status::Ok();
  }

  // The records the file holds, by its size, when its header agrees (0 when
  // it does not).
  uint32_t CountInFile(const char* name) {
    std::string bytes = testing::ReadFile(dir_ / name);
    uint32_t stated = 0;
    uint16_t header_length = 0;
    uint16_t record_length = 0;
    std::memcpy(&stated, bytes.data() + 4, 4);
    std::memcpy(&header_length, bytes.data() + 8, 2);
    std::memcpy(&record_length, bytes.data() + 10, 2);
    auto by_size = static_cast<uint32_t>((bytes.size() - header_length) / record_length);
    return stated == by_size ? by_size : 0;
  }

  TempDir dir_;
};

TEST_F(DeferredWritesTest, EveryTableIsWrittenAtCommitAndAtAnEarlyStop) {
  for (bool commits : {true, false}) {
    SCOPED_TRACE(commits ? "committed" : "stopped early");
    {
      Table a;
      Table b;
      Table closed;  // never opened: nothing to defer or write
      ASSERT_TRUE(a.Open(dir_ / "A.DBF").ok());
      ASSERT_TRUE(b.Open(dir_ / "B.DBF").ok());
      uint32_t had = a.PhysicalRecordCount();
      DeferredWrites writes({&a, &b, &closed});
      for (int n = 1; n <= 5; ++n) ASSERT_TRUE(AddToEach({&a, &b}, n).ok());
      EXPECT_EQ(a.PhysicalRecordCount(), had + 5);
      EXPECT_EQ(CountInFile("A.DBF"), had) << "nothing written yet";
      if (commits) {
        ASSERT_TRUE(writes.Commit().ok());
        EXPECT_EQ(CountInFile("A.DBF"), had + 5);
        EXPECT_EQ(CountInFile("B.DBF"), had + 5);
        ASSERT_TRUE(AddToEach({&a}, 6).ok());
        EXPECT_EQ(CountInFile("A.DBF"), had + 6) << "written through after Commit";
      }
    }
    EXPECT_EQ(CountInFile("B.DBF"), commits ? 5u : 10u);
  }
  EXPECT_EQ(CountInFile("A.DBF"), 11u);
}

}  // namespace
}  // namespace tavrel::xbase
