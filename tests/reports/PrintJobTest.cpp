// Tests of the print job: the order of the page events, the page range,
// and texts cut to their tabs without splitting a Hangul character.
#include "reports/PrintJob.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "reports/PageRecorder.h"
#include "xbase/Cp949.h"

namespace tavrel::reports {
namespace {

// Events that log what runs and print a marker text in each.
class LoggingEvents : public JobEvents {
 public:
  // Holds a reference to the job, so the events must not outlive it. The body runs as the print
  // event; every other event logs its name with the current page and prints that name.
  explicit LoggingEvents(PrintJob& job) : job_(job) {}
  std::function<Status(PrintJob&)> body;
  std::vector<std::string> log;

  Status BeforePrint() override { return Log("before"); }
  Status Print() override {
    log.push_back("print");
    return body(job_);
  }
  Status PrintHeader() override { return Log("header"); }
  Status PrintFooter() override { return Log("footer"); }

 private:
  Status Log(const std::string& what) {
    log.push_back(what + std::to_string(job_.CurrentPage()));
    // Tabs are cleared first so tabs left by the body don't shape the marker; each marker goes in
    // one left-justified tab, 500 wide, at position 0.
    job_.ClearTabs();
    job_.SetTab(0, Justify::kLeft, 500, 0);
    job_.PrintTab(what);
    return Status::Ok();
  }
  PrintJob& job_;
};

TEST(PrintJob, PageEventsRunAroundEveryPageChange) {
  PageRecorder recorder;
  FixedPitchMeasure measure;
  PrintJob job(recorder, measure);
  LoggingEvents events(job);
  events.body = [](PrintJob& j) {
    // The first NewPage logs footer1 and starts page 2 with no header. After SetHeaderAssigned,
    // the second NewPage logs footer2 and header3, and Run closes page 3 with footer3.
    TAVREL_RETURN_IF_ERROR(j.NewPage());  // no header yet
    j.SetHeaderAssigned(true);
    return j.NewPage();
  };
  ASSERT_TRUE(job.Run(events).ok());
  EXPECT_EQ(events.log, (std::vector<std::string>{"before0", "print", "footer1", "footer2", "header3", "footer3"}));
  ASSERT_EQ(recorder.pages().size(), 3u);
  EXPECT_EQ(recorder.pages()[2].texts.size(), 2u);  // header and footer
}

TEST(PrintJob, PagesOutsideTheRangeAreNumberedButNotOutput) {
  PageRecorder recorder;
  FixedPitchMeasure measure;
  PrintJob job(recorder, measure);
  job.SetPageRange(2, 3);
  LoggingEvents events(job);
  events.body = [](PrintJob& j) {
    // Four NewPage calls give five pages; only pages 2 and 3 reach the recorder, and they keep
    // their numbers.
    for (int i = 0; i < 4; ++i) TAVREL_RETURN_IF_ERROR(j.NewPage());
    return Status::Ok();
  };
  ASSERT_TRUE(job.Run(events).ok());
  EXPECT_EQ(job.page_count(), 5);
  ASSERT_EQ(recorder.pages().size(), 2u);
  EXPECT_EQ(recorder.pages()[0].number, 2);
  EXPECT_EQ(recorder.pages()[1].number, 3);
}

TEST(PrintJob, TextIsCutFromItsEndToFitTheTab) {
  PageRecorder recorder;
  FixedPitchMeasure measure;  // 10 pt: 5 pt a byte
  PrintJob job(recorder, measure);
  LoggingEvents events(job);
  events.body = [](PrintJob& j) {
    j.SetFont("x", 10);
    // In CP949 each Hangul character is two bytes. "가나다라" is 8 bytes and keeps 4. "AB가나" is 6
    // bytes and keeps 4 rather than split 나 at 5. "ABCDEFGH" keeps 5.
    for (const char* utf8 : {"가나다라", "AB가나", "ABCDEFGH"}) {
      j.ClearTabs();
      // 30 pt less twice 0.72 pt of margin: room for five bytes.
      j.SetTab(10, Justify::kRight, 30, 1);
      j.PrintTab(Utf8ToCp949(utf8));
    }
    j.ClearTabs();
    j.SetTab(0, Justify::kLeft, 1, 1);
    j.PrintTab("A");  // no room at all: nothing printed
    j.ClearTabs();
    j.PrintTab("B");  // no tab: nothing printed
    return Status::Ok();
  };
  ASSERT_TRUE(job.Run(events).ok());
  const RecordedPage& page = recorder.pages()[0];
  std::vector<std::string> texts;
  // Recorded texts are CP949 and are converted to UTF-8 for comparison.
  for (const RecordedText& text : page.texts) texts.push_back(Cp949ToUtf8(page.Text(text)));
  // Before-print runs before the first page: what it prints goes nowhere.
  EXPECT_EQ(texts, (std::vector<std::string>{"가나", "AB가", "ABCDE", "footer"}));
  // The recorded tab keeps the justification and left position given to SetTab.
  EXPECT_EQ(page.texts[0].tab.justify, Justify::kRight);
  EXPECT_DOUBLE_EQ(page.texts[0].tab.left, 10);
}

TEST(PrintJob, AFontOfNoSizeKeepsTheFontAndStylesAddUp) {
  PageRecorder recorder;
  FixedPitchMeasure measure;
  PrintJob job(recorder, measure);
  LoggingEvents events(job);
  events.body = [](PrintJob& j) {
    j.SetFont("A", 12);
    j.SetFontStyle(kBold);
    j.SetFontColor(255);
    j.SetFont("B", 0);  // unchanged
    j.SetFontStyle(kItalic);
    j.ClearTabs();
    j.SetTab(0, Justify::kLeft, 100, 0);
    j.PrintTab("x");
    j.SetFont("C", 8);  // colour and styles start again
    j.ClearTabs();
    j.SetTab(0, Justify::kLeft, 100, 0);
    j.PrintTab("y");
    return Status::Ok();
  };
  ASSERT_TRUE(job.Run(events).ok());
  const RecordedPage& page = recorder.pages()[0];
  const FontSpec& x = recorder.fonts()[page.texts[0].font];
  // Styles set after a font add up, so x is font A at size 12 in colour 255 with both bold and
  // italic.
  EXPECT_EQ(x, (FontSpec{"A", 12, 255, Pitch::kDefault, kBold | kItalic}));
  const FontSpec& y = recorder.fonts()[page.texts[1].font];
  EXPECT_EQ(y, (FontSpec{"C", 8, 0, Pitch::kDefault, 0}));
}

TEST(PrintJob, APageEventCannotStartAPage) {
  PageRecorder recorder;
  FixedPitchMeasure measure;
  PrintJob job(recorder, measure);
  class Recursive : public JobEvents {
   public:
    explicit Recursive(PrintJob& j) : job(j) {}
    Status BeforePrint() override { return Status::Ok(); }
    Status Print() override { return job.NewPage(); }
    Status PrintHeader() override { return Status::Ok(); }
    // Print's NewPage fires this footer, which asks for another page; the test expects Run to end
    // with an error.
    Status PrintFooter() override { return job.NewPage(); }
    PrintJob& job;
  } events(job);
  EXPECT_FALSE(job.Run(events).ok());
}

}  // namespace
}  // namespace tavrel::reports
