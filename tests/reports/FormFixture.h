// FormFixture: print-form families written into a test's own program
// directory, an open project for report windows to print from, and a print
// run into a page recorder — so that tests assert on the texts and lines of
// the recorded pages.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/DataModule.h"
#include "data/Interaction.h"
#include "reports/DefinitionTables.h"
#include "reports/PageRecorder.h"
#include "reports/ReportFrame.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"

namespace tavrel::reports {

// One item record, written as a form author writes it (texts in UTF-8).
struct Item {
  const char* area = "DE";
  const char* type = "T";
  const char* caption = "";
  int x = 0, y = 0, h = 20, w = 100;
  const char* line = "";
  const char* align = "L";
  const char* face = "굴림체";
  int font_height = -20;  // 10 pt
  int text_height = 0;
  const char* styles = "NNNN";
  int field = 0;  // ITEMFIELDS
  const char* prncharno = "";
  const char* join = "";
  const char* etc_no = "";
  const char* prt_pass = "";
  const char* val_name = "";
  const char* cal = "";
  const char* round_cut = "";
  const char* round_cut_no = "";
  const char* val_add = "";

  DefinitionRecord Record() const;
};

// One field definition.
struct Field {
  int seq = 0;
  const char* name = "";
  const char* table = "";  // empty: a computed field ("*")
  const char* type = "C";
  const char* join = "";
  const char* seek = "";

  DefinitionRecord Record() const;
};

// A family with one form "1" unless told otherwise.
struct FormFamily {
  std::string prefix = "ETEST";
  // Main setup values of form "1" (UTF-8); more forms in `more_forms`.
  std::map<std::string, std::string> main = {{"FORMNO", "1"}, {"FORMNAME", "시험"}, {"PAPERTYPE", "2"},
                                             {"PAPERHEIGH", "800"}, {"LASTPRINTF", "*"}};
  std::vector<std::map<std::string, std::string>> more_forms;
  std::vector<Item> items;
  std::vector<Field> fields;
  std::vector<std::pair<int, std::string>> variables;  // WSEQNO, WFIELDVALN
  bool write_items = true;

  void Write(const std::filesystem::path& program_dir) const;
};

// A report whose data and body the test gives.
class ScriptedReport : public ReportBody {
 public:
  std::function<Status(ReportFrame&)> body;
  std::map<std::string, std::string> texts;     // computed text fields (UTF-8)
  std::map<std::string, double> amounts;        // computed amount fields
  std::map<std::string, const xbase::Table*> tables;

  const xbase::Table* TableNamed(std::string_view name) const override;
  Result<ComputedField> Computed(std::string_view name) override;
  Status Print(ReportFrame& frame) override { return body(frame); }
};

class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  // Writes `family`, opens a frame on it and runs one job into a recorder.
  // Returns false when the frame did not open or the job failed.
  bool Print(const FormFamily& family, ReportBody& report);

  // The texts of page `page` (0-based) in UTF-8, in print order.
  std::vector<std::string> Texts(size_t page = 0) const;
  // The recorded text equal to `utf8` on `page`, or null.
  const RecordedText* Find(const std::string& utf8, size_t page = 0) const;
  std::string Utf8(const RecordedText& text, size_t page = 0) const;

  testing::TempDir program_;
  testing::RecordingInteraction interaction_;
  data::DataModuleTav10 module_{program_.path(), interaction_};
  PageRecorder recorder_;
  FixedPitchMeasure measure_;
  // Set before Print to act on the frame (line weight, page offset, range).
  std::function<void(ReportFrame&)> before_run;
};

// Four groups of four digits, as BSIZE holds them.
std::string Box(int x, int y, int h, int w);

}  // namespace tavrel::reports
