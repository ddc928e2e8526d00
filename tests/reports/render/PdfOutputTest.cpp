// Tests of the PDF renderer: Korean text in the Windows faces of the forms
// comes out in embedded Korean fonts, at the size and place the points
// say, read back with poppler's pdffonts and pdftotext.
#include "reports/render/PdfOutput.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "reports/render/FontResolver.h"
#include "reports/render/OffscreenPlatform.h"
#include "reports/render/PagePainter.h"
#include "reports/render/QtTextMeasure.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace tavrel::reports::render {
namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

FontSpec Face(const char* utf8, double size) { return FontSpec{Utf8ToCp949(utf8), size}; }

TEST(FontResolver, EveryFaceDrawsHangul) {
  FontResolver resolver;
  for (const char* face : {"굴림체", "GulimChe", "바탕", "Arial", "", "no such face"}) {
    QString family = resolver.Family(Utf8ToCp949(face));
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean))
        << face << " -> " << family.toStdString();
  }
  EXPECT_EQ(resolver.Family(Utf8ToCp949("굴림체")), QStringLiteral("NanumGothicCoding"));
}

TEST(QtTextMeasure, FixedPitchFacesKeepHangulTwiceAsWideAsDigits) {
  FontResolver resolver;
  QtTextMeasure measure(resolver);
  FontSpec gulimche = Face("굴림체", 10);
  EXPECT_NEAR(measure.Width(gulimche, Utf8ToCp949("가")), 10, 0.05);
  EXPECT_NEAR(measure.Width(gulimche, "1,234"), 25, 0.05);
  FontSpec larger = Face("굴림체", 20);
  EXPECT_NEAR(measure.Width(larger, Utf8ToCp949("관  리  번  호")), 140, 0.1);
}

TEST(PdfOutput, KoreanTextIsEmbeddedAndReadsBack) {
  testing::TempDir dir;
  PageRecorder pages;
  pages.BeginPage(1, PaperOrientation::kPortrait);
  pages.Text(Face("굴림체", 12), TabStop{100, 200, Justify::kRight, 2}, 100, Utf8ToCp949("(￦1,234,000)"));
  pages.Text(Face("바탕", 28), TabStop{50, 500, Justify::kCenter, 2}, 200, Utf8ToCp949("산  출  내  역  서"));
  pages.Text(Face("Gulim", 10), TabStop{72, 300, Justify::kLeft, 2}, 300, Utf8ToCp949("일백이십삼만사천원정"));
  pages.Line(72, 320, 500, 320);
  pages.BeginPage(2, PaperOrientation::kLandscape);
  pages.Text(Face("굴림체", 10), TabStop{72, 300, Justify::kLeft, 2}, 72, Utf8ToCp949("둘째 쪽"));
  FontResolver resolver;
  fs::path pdf = dir / "cover.pdf";
  ASSERT_TRUE(WritePdf(pages, pdf, resolver).ok());

  // Every font embedded (Qt writes subsets, without the name tag pdffonts
  // looks for: the file's size shows it — the three families alone are 6 MB).
  std::string fonts = Output("pdffonts " + pdf.string());
  EXPECT_NE(fonts.find("NanumGothicCoding"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("NanumMyeongjo"), std::string::npos) << fonts;
  int listed = 0;
  std::istringstream rows(fonts);
  for (std::string row; std::getline(rows, row);) {
    if (row.rfind("Nanum", 0) != 0) continue;
    ++listed;
    EXPECT_NE(row.find("Identity-H       yes"), std::string::npos) << "not embedded: " << row;
  }
  EXPECT_EQ(listed, 3);
  EXPECT_LT(fs::file_size(pdf), 200u * 1024);

  // Blanks come back as blanks (as the gaps between words), not as control
  // characters.
  std::string text = Output("pdftotext -layout " + pdf.string() + " -");
  EXPECT_EQ(text.find('\x01'), std::string::npos);
  text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }), text.end());
  for (const char* expected : {"(￦1,234,000)", "산 출 내 역 서", "일백이십삼만사천원정", "둘째 쪽"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in:\n" << text;
  }
  // Points are points: the right-justified amount ends at its tab's right
  // edge less the margin, 12 pt tall; the second page lies landscape.
  std::string boxes = Output("pdftotext -bbox " + pdf.string() + " -");
  EXPECT_NE(boxes.find("xMax=\"298.5"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("<page width=\"842"), std::string::npos) << boxes;
}

TEST(PagePainter, TouchingEdgesAreJoinedIntoOneLine) {
  std::vector<RecordedLine> recorded = {
      {10, 50, 20, 50}, {20, 50, 35, 50}, {40, 50, 50, 50},  // two touch, one stands apart
      {30, 50, 25, 50},                                       // drawn right to left, inside
      {10, 50.1, 20, 50.1},                                   // a tenth of a point lower: its own line
      {5, 0, 5, 10},    {5, 10, 5, 30},                       // down a column
      {0, 0, 10, 10},                                         // slanted, as it is
  };
  std::vector<QLineF> lines;
  JoinLines(recorded, lines);
  std::vector<QLineF> expected = {QLineF(0, 0, 10, 10), QLineF(10, 50, 35, 50), QLineF(40, 50, 50, 50),
                                  QLineF(10, 50.1, 20, 50.1), QLineF(5, 0, 5, 30)};
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST(PdfOutput, NothingIsWrittenWithoutPagesOrWhereItCannotBe) {
  testing::TempDir dir;
  FontResolver resolver;
  PageRecorder empty;
  EXPECT_FALSE(WritePdf(empty, dir / "none.pdf", resolver).ok());
  EXPECT_FALSE(fs::exists(dir / "none.pdf"));
  PageRecorder pages;
  pages.BeginPage(1, PaperOrientation::kPortrait);
  testing::WriteFile(dir / "old.pdf", "old");
  EXPECT_FALSE(WritePdf(pages, dir / "missing" / "x.pdf", resolver).ok());
  ASSERT_TRUE(WritePdf(pages, dir / "old.pdf", resolver).ok());
  EXPECT_EQ(testing::ReadFile(dir / "old.pdf").substr(0, 5), "%PDF-");
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_TRUE(entry.path().filename() == "old.pdf") << entry.path();  // nothing left beside it
  }
}

}  // namespace
}  // namespace tavrel::reports::render

int main(int argc, char** argv) {
  tavrel::reports::render::UseOffscreenWithoutDisplay();
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
