// Tests of the spool file: pages come back as they were laid out, and a
// cut or damaged file is refused, never read out of bounds.
#include "reports/SpoolFile.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace tavrel::reports {
namespace {

// Two pages with numbers 3 and 4 rather than 1 and 2, in different orientations, so that a reader
// that renumbered pages or lost the orientation would fail the checks. The first page holds two
// texts in two font specs plus a line; the second page holds only a line.
PageRecorder TwoPages() {
  PageRecorder pages;
  pages.BeginPage(3, PaperOrientation::kLandscape);
  // The face name and the text go in as CP949 bytes, the form the recorded pages hold. The
  // read-back check turns the text to UTF-8 again before comparing it.
  pages.Text(FontSpec{Utf8ToCp949("굴림체"), 12, 255, Pitch::kFixed, kBold}, TabStop{10, 100, Justify::kRight, 2}, 50,
             Utf8ToCp949("공사명"));
  // This is a second, different font spec. The test expects this text to point at font 1 of the
  // font table after reading.
  pages.Text(FontSpec{"Batang", 28}, TabStop{0, 595, Justify::kCenter, 2}, 80, "1,234");
  pages.Line(1, 2, 3, 4);
  pages.BeginPage(4, PaperOrientation::kPortrait);
  pages.Line(5, 6, 7, 8);
  return pages;
}

TEST(SpoolFile, PagesComeBackAsTheyWereLaidOut) {
  testing::TempDir dir;
  PageRecorder written = TwoPages();
  ASSERT_TRUE(WriteSpoolFile(written, dir / "RptTemp").ok());
  PageRecorder read;
  ASSERT_TRUE(ReadSpoolFile(dir / "RptTemp", read).ok());
  // The font tables are compared whole before any page is checked, because a text names its font
  // only by an index into this table.
  ASSERT_EQ(read.fonts(), written.fonts());
  ASSERT_EQ(read.pages().size(), 2u);
  const RecordedPage& page = read.pages()[0];
  EXPECT_EQ(page.number, 3);
  EXPECT_EQ(page.orientation, PaperOrientation::kLandscape);
  ASSERT_EQ(page.texts.size(), 2u);
  EXPECT_EQ(Cp949ToUtf8(page.Text(page.texts[0])), "공사명");
  EXPECT_EQ(page.Text(page.texts[1]), "1,234");
  EXPECT_EQ(page.texts[0].tab.justify, Justify::kRight);
  EXPECT_DOUBLE_EQ(page.texts[1].baseline, 80);
  EXPECT_EQ(page.texts[1].font, 1u);
  EXPECT_DOUBLE_EQ(read.pages()[1].lines[0].y2, 8);
}

TEST(SpoolFile, CutOrDamagedFilesAreRefused) {
  testing::TempDir dir;
  ASSERT_TRUE(WriteSpoolFile(TwoPages(), dir / "whole").ok());
  std::string bytes = testing::ReadFile(dir / "whole");
  PageRecorder read;
  // Every prefix shorter than the whole file, from zero bytes up, must be refused. `read` is
  // reused on each attempt, so the empty check also shows that a refused read leaves it with no
  // pages.
  for (size_t length = 0; length < bytes.size(); ++length) {
    testing::WriteFile(dir / "cut", bytes.substr(0, length));
    EXPECT_FALSE(ReadSpoolFile(dir / "cut", read).ok()) << length;
    EXPECT_TRUE(read.pages().empty());
  }
  // Every byte flipped: read or refused, never out of bounds (ASan watches).
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string flipped = bytes;
    // XOR with 0xFF inverts all eight bits of the byte. A flipped byte inside a text may still
    // read back, so success is allowed; a refusal must be reported as corruption and not as some
    // other error.
    flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
    testing::WriteFile(dir / "flipped", flipped);
    Status status = ReadSpoolFile(dir / "flipped", read);
    if (!status.ok()) {
      EXPECT_TRUE(status.IsCorruption()) << at;
    }
  }
  // A file that does not exist fails as well, and no particular kind of error is required.
  EXPECT_FALSE(ReadSpoolFile(dir / "missing", read).ok());
}

}  // namespace
}  // namespace tavrel::reports
