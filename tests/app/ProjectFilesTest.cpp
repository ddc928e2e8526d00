// Tests of opening, saving and closing archive projects.
#include "app/ProjectFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/ArchiveLibrary.h"
#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"
#include "xbase/Cp949.h"

namespace tavrel::app {
namespace {

namespace fs = std::filesystem;
using testing::RecordingInteraction;
using testing::TempDir;

// Each test gets its own program directory in program_, holding the master data and the archive
// library. Archives go in files_, and interaction_ records the messages shown.
class ProjectFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data::WriteProgramDirectory(program_.path()).ok());
    // Load is given program_.path(), so the library built into the stage directory must be copied
    // there first.
    fs::copy_file(fs::path(TAVREL_STAGE_DIR) / ArchiveLibrary::kFileName, program_ / ArchiveLibrary::kFileName);
  }

  // What the settings table GCOD11 of a made project holds.
  enum class Settings { kProject, kNoRecord, kBlankCode, kDeletedRecord };

  // Writes a small project with Korean names into an archive at `archive`;
  // with `settings_copy`, also its GCOD11.DBF into that directory, as a
  // legacy project keeps it beside GDATA.ZIP.
  void MakeProject(const fs::path& archive, Settings kind = Settings::kProject, const fs::path& settings_copy = {}) {
    // MakeProject uses its own recorder, so messages shown while building a project never reach
    // interaction_.
    RecordingInteraction interaction;
    data::DataModuleTav10 module(program_.path(), interaction);
    // The project is built in _USER/SOURCE, and that folder is removed at the end. This leaves
    // only the archive behind, and _USER empty, as ExpectNothingLeft requires.
    module.project().work_dir = program_ / "_USER" / "SOURCE";
    fs::create_directories(module.project().work_dir);
    ASSERT_TRUE(data::PrepareTable(module, "GCOD11.DBF", "F", "Y"));
    xbase::Table& settings = module.Main("GCOD11");
    if (kind != Settings::kNoRecord) {
      ASSERT_TRUE(settings.Insert().ok());
      // kBlankCode differs from a real project only in this empty CODE; every other field is still
      // filled.
      ASSERT_TRUE(settings.SetText("CODE", kind == Settings::kBlankCode ? "" : "P001").ok());
      ASSERT_TRUE(settings.SetText("NAME", Utf8ToCp949("청사 신축공사")).ok());
      ASSERT_TRUE(settings.SetText("JAGUB", "01").ok());
      ASSERT_TRUE(settings.SetInteger("ILDEC", 3).ok());
      ASSERT_TRUE(settings.SetText("ILCUT", Utf8ToCp949("반올림")).ok());
      ASSERT_TRUE(settings.Post().ok());
      // The record just posted is deleted, so the table keeps only a deleted record.
      if (kind == Settings::kDeletedRecord) {
        ASSERT_TRUE(settings.Delete().ok());
      }
    }
    ASSERT_TRUE(data::PrepareTable(module, "EKOG10.DBF", "F", "Y"));
    ASSERT_TRUE(data::PrepareTable(module, "EMST10.DBF", "F", "Y"));
    // This makes two categories, each with two items: 01-1, 01-2, 02-1 and 02-2. Which of them
    // Items sees shows which category is current.
    for (const char* code : {"01", "02"}) {
      ASSERT_TRUE(module.Main("EKOG10").Insert().ok());
      ASSERT_TRUE(module.Main("EKOG10").SetText("CODE", code).ok());
      ASSERT_TRUE(module.Main("EKOG10").SetText("NAME", Utf8ToCp949("토공사")).ok());
      ASSERT_TRUE(module.Main("EKOG10").Post().ok());
      for (int seq = 1; seq <= 2; ++seq) {
        ASSERT_TRUE(module.Main("EMST10").Insert().ok());
        ASSERT_TRUE(module.Main("EMST10").SetText("CODE", code).ok());
        ASSERT_TRUE(module.Main("EMST10").SetInteger("SEQ", seq).ok());
        ASSERT_TRUE(module.Main("EMST10").SetText("CODE1", std::string(code) + "-" + std::to_string(seq)).ok());
        ASSERT_TRUE(module.Main("EMST10").Post().ok());
      }
    }
    // All tables are closed before anything is copied or saved, so their files on disk are
    // complete.
    module.CloseAll();
    if (!settings_copy.empty()) {
      fs::create_directories(settings_copy);
      fs::copy_file(module.project().work_dir / "GCOD11.DBF", settings_copy / "GCOD11.DBF");
    }
    ASSERT_TRUE(SaveArchive(module, archive));
    // Removing the build folder leaves _USER empty again.
    fs::remove_all(module.project().work_dir);
  }

  // What an open that failed may leave: nothing in the working and
  // temporary folders, and no project open.
  void ExpectNothingLeft(const data::DataModuleTav10& module, const std::string& what) {
    EXPECT_TRUE(fs::is_empty(program_ / "_USER")) << what;
    EXPECT_TRUE(fs::is_empty(program_ / "_MASTER" / "_TMP")) << what;
    EXPECT_FALSE(module.project().IsOpen()) << what;
    EXPECT_TRUE(module.project().project_name.empty()) << what;
    EXPECT_TRUE(module.project().work_dir.empty()) << what;
  }

  // Items walks the table from First to Eof and collects CODE1. After OpenWorkingSet, only the
  // rows of the current category are visited.
  std::vector<std::string> Items(xbase::Table& items) {
    std::vector<std::string> codes;
    EXPECT_TRUE(items.First().ok());
    while (!items.Eof()) {
      codes.push_back(items.GetText("CODE1"));
      EXPECT_TRUE(items.Next().ok());
    }
    return codes;
  }

  TempDir program_;
  TempDir files_;
  RecordingInteraction interaction_;
};

TEST_F(ProjectFilesTest, OpensSavesAndClosesAnArchiveProject) {
  fs::path archive = files_ / "청사.Tav";
  MakeProject(archive);
  data::DataModuleTav10 module(program_.path(), interaction_);
  // The working folder is named after the archive's stem: "청사.Tav" opens into _USER/청사.
  ASSERT_TRUE(OpenArchiveProject(module, archive));
  const data::ProjectState& project = module.project();
  EXPECT_EQ(project.project_code, "P001");
  EXPECT_EQ(Cp949ToUtf8(project.project_name), "청사 신축공사");
  EXPECT_EQ(project.rounding.digits, 3);
  // The ILCUT text written by MakeProject is read as rounding mode 'R'.
  EXPECT_EQ(project.rounding.mode, 'R');
  EXPECT_EQ(project.quan_edit_mode, ".");
  EXPECT_EQ(project.work_dir, program_ / "_USER" / "청사");
  EXPECT_TRUE(fs::is_directory(project.temp_dir));
  // The settings table is read during the open, but no copy of it stays in _TMP.
  EXPECT_FALSE(fs::exists(program_ / "_MASTER" / "_TMP" / "GCOD11.DBF"));

  ASSERT_TRUE(OpenWorkingSet(module));
  EXPECT_EQ(Items(module.Main("EMST10")), (std::vector<std::string>{"01-1", "01-2"}));
  // Moving EKOG10 to its second record, "02", switches the EMST10 rows to 02-1 and 02-2.
  ASSERT_TRUE(module.Main("EKOG10").Next().ok());
  EXPECT_EQ(Items(module.Main("EMST10")), (std::vector<std::string>{"02-1", "02-2"}));

  // A save without edits stores the same tables, byte for byte.
  std::map<std::string, std::string> before;
  // This snapshots every working file by name before the save, for a byte-for-byte comparison
  // afterwards.
  for (const auto& entry : fs::directory_iterator(project.work_dir)) {
    before[entry.path().filename().string()] = testing::ReadFile(entry.path());
  }
  // With saving set and project_path naming the archive, CloseWorkingSet writes the archive. The
  // flag is cleared again so the next close does not save.
  module.project().project_path = archive;
  module.project().saving = true;
  ASSERT_TRUE(CloseWorkingSet(module));
  module.project().saving = false;
  auto library = ArchiveLibrary::Load(program_.path(), interaction_);
  ASSERT_NE(library, nullptr);
  std::vector<std::string> members = library->List(archive.string());
  for (const std::string& member : members) {
    // For "GCOD11.DBF", substr(size - 4, 3) is ".DB", so both .DBF tables and .DBT memos pass,
    // while a .CDX index would fail.
    EXPECT_EQ(member.substr(member.size() - 4, 3), ".DB") << "only tables and memos travel";
  }
  // The saved archive is extracted into a separate folder, so its members can be compared with the
  // snapshot.
  ASSERT_EQ(library->Extract(false, "", archive.string(), "", (files_ / "check").string()), 0);
  for (const std::string& member : members) {
    EXPECT_EQ(testing::ReadFile(files_ / "check" / member), before[member]) << member;
  }
  // The library is released before the project is reopened.
  library.reset();

  ASSERT_TRUE(OpenWorkingSet(module));
  // With closing set, CloseWorkingSet removes the working folder and closes the project.
  module.project().closing = true;
  ASSERT_TRUE(CloseWorkingSet(module));
  EXPECT_FALSE(fs::exists(program_ / "_USER" / "청사"));
  EXPECT_FALSE(module.project().IsOpen());
  // The streamed text is evaluated only when the expectation fails, so Texts()[0] is never read
  // from an empty list.
  EXPECT_TRUE(interaction_.shown.empty()) << interaction_.Texts()[0];
}

TEST_F(ProjectFilesTest, RefusesWhatIsNoProjectAndLeavesNothingBehind) {
  testing::WriteFile(files_ / "text.Tav", "not an archive");
  testing::WriteFile(files_ / "A.DBF", "a");
  {
    auto library = ArchiveLibrary::Load(program_.path(), interaction_);
    // other.Tav is a real archive holding only A.DBF and no settings table, so it gets the second
    // message. The block unloads the library before the opens start.
    ASSERT_EQ(library->Create(false, "", (files_ / "other.Tav").string(), {(files_ / "A.DBF").string()}), 0);
  }
  // An unreadable archive and a missing one get the same message; an archive without a settings
  // table gets another.
  const std::pair<const char*, const char*> cases[] = {
      {"text.Tav", "자료가 존재하지 않습니다.\r\r확인하신 후 다시 작업 하십시오."},
      {"missing.Tav", "자료가 존재하지 않습니다.\r\r확인하신 후 다시 작업 하십시오."},
      {"other.Tav", "입찰용 파일이 아닙니다.\r\r확인하신 후 다시 작업 하십시오."},
  };
  for (const auto& [name, message] : cases) {
    RecordingInteraction interaction;
    data::DataModuleTav10 module(program_.path(), interaction);
    EXPECT_FALSE(OpenArchiveProject(module, files_ / name)) << name;
    ASSERT_FALSE(interaction.Texts().empty()) << name;
    EXPECT_EQ(interaction.Texts().back(), message) << name;
    // Besides the message text, the title of the shown message is checked.
    EXPECT_EQ(Cp949ToUtf8(interaction.shown.back().title), "확인");
    EXPECT_TRUE(fs::is_empty(program_ / "_USER")) << name;
    EXPECT_FALSE(module.project().IsOpen());
  }
}

TEST_F(ProjectFilesTest, DamagedProjectsLeaveNothingBehind) {
  // A settings member that is no table, and an archive whose second member is
  // damaged after its header.
  testing::WriteFile(files_ / "GCOD11.DBF", "this is not a table");
  testing::WriteFile(files_ / "EMST10.DBF", std::string(20000, 'x'));
  {
    auto library = ArchiveLibrary::Load(program_.path(), interaction_);
    ASSERT_EQ(library->Create(false, "", (files_ / "notable.Tav").string(), {(files_ / "GCOD11.DBF").string()}), 0);
  }
  fs::path good = files_ / "good.Tav";
  MakeProject(good);
  std::string bytes = testing::ReadFile(good);
  // The first occurrence of the name is that member's local header, which comes before the central
  // directory. Bytes 200 to 259 past it are inverted, which leaves the header readable but breaks
  // the member's data. The bytes.size() bound keeps the loop inside a short file.
  size_t member = bytes.find("EMST10.DBF");
  ASSERT_NE(member, std::string::npos);
  for (size_t i = member + 200; i < member + 260 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(~bytes[i]);
  testing::WriteFile(files_ / "damaged.Tav", bytes);

  for (const char* name : {"notable.Tav", "damaged.Tav"}) {
    RecordingInteraction interaction;
    data::DataModuleTav10 module(program_.path(), interaction);
    EXPECT_FALSE(OpenArchiveProject(module, files_ / name)) << name;
    EXPECT_FALSE(interaction.shown.empty()) << name;
    EXPECT_TRUE(fs::is_empty(program_ / "_USER")) << name;
    EXPECT_FALSE(module.project().IsOpen()) << name;
    // Any entry still in _TMP is reported by name as a separate failure.
    for (const auto& entry : fs::directory_iterator(program_ / "_MASTER" / "_TMP")) {
      ADD_FAILURE() << name << " left " << entry.path();
    }
  }
}

TEST_F(ProjectFilesTest, ASettingsTableWithoutAProjectCodeIsNoProject) {
  // An empty code means that no project is open: such a project could never
  // be closed, and each open would use up one of the ten working folder
  // names for good.
  const std::pair<Settings, const char*> kinds[] = {
      {Settings::kNoRecord, "no record"},
      {Settings::kBlankCode, "a blank code"},
      {Settings::kDeletedRecord, "only a deleted record"},
  };
  for (const auto& [kind, what] : kinds) {
    fs::path legacy = files_ / (std::string("legacy ") + what);
    // P.Tav is made again for each kind, replacing the previous one.
    MakeProject(files_ / "P.Tav", kind);
    // The legacy form keeps GDATA.ZIP in its folder and a GCOD11.DBF beside it.
    MakeProject(legacy / "GDATA.ZIP", kind, legacy);
    for (bool archive : {true, false}) {
      std::string form = std::string(archive ? "archive, " : "legacy, ") + what;
      RecordingInteraction interaction;
      data::DataModuleTav10 module(program_.path(), interaction);
      // Both fields are set for both forms, since OpenLegacyProject is given nothing but the
      // module.
      module.project().project_dir = legacy;
      module.project().project_path = legacy / "GCOD11.DBF";
      EXPECT_FALSE(archive ? OpenArchiveProject(module, files_ / "P.Tav") : OpenLegacyProject(module)) << form;
      EXPECT_EQ(interaction.Texts(), std::vector<std::string>{"입찰용 파일이 아닙니다.\r\r확인하신 후 다시 작업 하십시오."})
          << form;
      ExpectNothingLeft(module, form);
    }
  }
  // No folder name was used up: a real project of the same name gets its own.
  MakeProject(files_ / "P.Tav");
  data::DataModuleTav10 module(program_.path(), interaction_);
  ASSERT_TRUE(OpenArchiveProject(module, files_ / "P.Tav"));
  EXPECT_EQ(module.project().work_dir, program_ / "_USER" / "P");
}

TEST_F(ProjectFilesTest, TakesOnlyTheProjectTablesOfAnArchive) {
  fs::path archive = files_ / "P.Tav";
  MakeProject(archive);
  // Only .DBF and .CDX members are taken. The traversal path "../../../OUTSIDE.DBF" is reduced to
  // its file name inside the working folder; the text, script and INI members are dropped.
  testing::AddToZip(archive, {{"../../../OUTSIDE.DBF", "a table from elsewhere"},
                              {"EKOG10.CDX", "an index"},
                              {"NOTES.TXT", "text"},
                              {"bin/RUN.SH", "#!/bin/sh"},
                              {"MANAGE.INI", "[x]"}});
  data::DataModuleTav10 module(program_.path(), interaction_);
  ASSERT_TRUE(OpenArchiveProject(module, archive));
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(module.project().work_dir)) {
    files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(files, (std::set<std::string>{"GCOD11.DBF", "EKOG10.DBF", "EMST10.DBF", "OUTSIDE.DBF", "EKOG10.CDX"}));
  // These are the places the "../" path could have resolved to: the program directory, _USER,
  // files_, and the folder above the program directory.
  for (const fs::path& outside : {program_ / "OUTSIDE.DBF", program_ / "_USER" / "OUTSIDE.DBF", files_ / "OUTSIDE.DBF",
                                  program_.path().parent_path() / "OUTSIDE.DBF"}) {
    EXPECT_FALSE(fs::exists(outside)) << outside;
  }
  EXPECT_TRUE(interaction_.shown.empty());
}

// Archives of a few MB at most that would write gigabytes: each is refused
// before anything of it is written, with a message that names the file, and
// the open leaves nothing behind.
TEST_F(ProjectFilesTest, RefusesArchiveBombsAndLeavesNothingBehind) {
  struct Row {
    const char* what;
    testing::ZipMembers added;
    uint32_t declared;  // the size ECOD42.DBF is made to declare; 0: as written
    bool settings_refused;  // already the settings table alone cannot be taken out
  };
  testing::ZipMembers many;
  // These are 1000 empty members. Too many members is refused as early as reading the settings
  // table, so this row expects the other refusal message.
  for (int i = 0; i < 1000; ++i) many.emplace_back("T" + std::to_string(i) + ".DBF", "");
  // 0xF0000000 bytes is the 3.75 GiB the row names. The second row writes 4 MiB (4 << 20) of data
  // under a declared size of 1000. The third row's 8 MiB of spaces compress to a tiny fraction of
  // that, giving the extreme ratio.
  const Row rows[] = {
      {"a member declaring 3.75 GiB", {{"ECOD42.DBF", std::string(100, ' ')}}, 0xF0000000u, false},
      {"data running past its declared size", {{"ECOD42.DBF", std::string(4 << 20, ' ')}}, 1000, false},
      {"a ratio no table reaches", {{"ECOD42.DBF", std::string(8 << 20, ' ')}}, 0, false},
      {"more members than any project", many, 0, true},
  };
  for (const Row& row : rows) {
    fs::path archive = files_ / "bomb.Tav";
    // The previous row's archive is removed, so each row starts from a freshly made project.
    fs::remove(archive);
    MakeProject(archive);
    testing::AddToZip(archive, row.added);
    if (row.declared != 0) testing::DeclareZipMemberSize(archive, "ECOD42.DBF", row.declared);
    RecordingInteraction interaction;
    data::DataModuleTav10 module(program_.path(), interaction);
    EXPECT_FALSE(OpenArchiveProject(module, archive)) << row.what;
    std::string refusal = row.settings_refused
                              ? "입찰용 파일이 아닙니다.\r\r확인하신 후 다시 작업 하십시오."
                              : archive.string() + "\r\r파일의 압축을 풀 수 없습니다.\r\r확인하신 후 다시 작업 하십시오.";
    // Every row first shows the same message about the ZIP's structure, and then its refusal.
    EXPECT_EQ(interaction.Texts(), (std::vector<std::string>{"ZIP파일의 구조가 틀립니다.", refusal})) << row.what;
    ExpectNothingLeft(module, row.what);
  }
}

TEST_F(ProjectFilesTest, AProjectWithDamagedIndexesOpensAndSaysSoOnce) {
  fs::path archive = files_ / "P.Tav";
  MakeProject(archive);
  // An archive that carries a damaged index beside its tables.
  fs::path members = files_ / "members";
  auto library = ArchiveLibrary::Load(program_.path(), interaction_);
  ASSERT_NE(library, nullptr);
  // The archive is extracted, a bad EMST10.CDX is added, and a new archive is built from every
  // extracted file.
  ASSERT_EQ(library->Extract(false, "", archive.string(), "", members.string()), 0);
  testing::WriteFile(members / "EMST10.CDX", "not an index");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(members)) files.push_back(entry.path().string());
  ASSERT_EQ(library->Create(false, "", (files_ / "indexed.Tav").string(), files), 0);
  library.reset();

  data::DataModuleTav10 module(program_.path(), interaction_);
  ASSERT_TRUE(OpenArchiveProject(module, files_ / "indexed.Tav"));
  ASSERT_TRUE(OpenWorkingSet(module)) << interaction_.Texts().front();
  EXPECT_EQ(
      interaction_.Texts(),
      (std::vector<std::string>{"색인 파일이 손상되어 다시 만들었습니다.\r\r( EMST10.DBF )"}));
  // The rebuild is reported with the information icon, not as an error.
  EXPECT_EQ(interaction_.shown[0].icon, data::Icon::kInformation);
  EXPECT_EQ(Items(module.Main("EMST10")), (std::vector<std::string>{"01-1", "01-2"}));

  // Two indexes of the working directory damaged between a save and the
  // reopen after it: one message names both.
  ASSERT_TRUE(CloseWorkingSet(module));
  const fs::path& work = module.project().work_dir;
  std::string items = testing::ReadFile(work / "EMST10.CDX");
  // EMST10.CDX is cut to half its length and ECOD40.CDX is emptied. The one message then lists
  // both tables, in that order.
  testing::WriteFile(work / "EMST10.CDX", items.substr(0, items.size() / 2));
  testing::WriteFile(work / "ECOD40.CDX", "");
  // The earlier message is cleared, so only the messages of the reopen are compared.
  interaction_.shown.clear();
  ASSERT_TRUE(OpenWorkingSet(module)) << interaction_.Texts().front();
  EXPECT_EQ(interaction_.Texts(),
            (std::vector<std::string>{
                "색인 파일이 손상되어 다시 만들었습니다.\r\r( EMST10.DBF, ECOD40.DBF )"}));
  ASSERT_TRUE(module.Main("EKOG10").Next().ok());
  EXPECT_EQ(Items(module.Main("EMST10")), (std::vector<std::string>{"02-1", "02-2"}));
  module.project().closing = true;
  ASSERT_TRUE(CloseWorkingSet(module));
}

TEST_F(ProjectFilesTest, AFailedSaveLeavesTheOldArchiveWhole) {
  fs::path archive = files_ / "P.Tav";
  MakeProject(archive);
  std::string old = testing::ReadFile(archive);
  data::DataModuleTav10 module(program_.path(), interaction_);
  ASSERT_TRUE(OpenArchiveProject(module, archive));
  // The working tables cannot be listed (their folder is gone).
  fs::remove_all(module.project().work_dir);
  EXPECT_FALSE(SaveArchive(module, archive));
  EXPECT_EQ(testing::ReadFile(archive), old);
  EXPECT_FALSE(interaction_.shown.empty()) << "the failure was reported";
  for (const auto& entry : fs::directory_iterator(files_.path())) {
    // No staged copy named "P.Tav." followed by a suffix is left beside the archive.
    EXPECT_EQ(entry.path().filename().string().find("P.Tav."), std::string::npos) << entry.path() << " stayed";
  }
}

}  // namespace
}  // namespace tavrel::app
