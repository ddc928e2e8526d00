// Tests of the file commands with a host that stands in for the windows.
#include "app/FileCommands.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "app/ArchiveLibrary.h"
#include "app/ProjectFiles.h"
#include "app/ProjectGuard.h"
#include "app/Settings.h"
#include "data/IniFile.h"
#include "data/MasterTemplates.h"
#include "data/WorkFolders.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace tavrel::app {
namespace {

namespace fs = std::filesystem;
using testing::RecordingInteraction;
using testing::TempDir;

// Stands in for the estimate window and the file dialogs: answers are scripted through public
// fields, and opening or closing the window opens or closes the module's working set, so the
// commands find the module as a real window would leave it.
class FakeWindows : public FileCommandsHost {
 public:
  explicit FakeWindows(data::DataModuleTav10& module) : module_(module) {}

  // Each call takes the next queued path; an empty queue reads as a cancelled dialog, which ends
  // any retry through the dialog.
  std::optional<fs::path> AskOpenPath() override {
    if (open_answers.empty()) return std::nullopt;
    fs::path path = open_answers.front();
    open_answers.pop_front();
    return path;
  }
  // Gives the same answer on every call, whatever name is suggested.
  std::optional<fs::path> AskSavePath(const fs::path&) override { return save_answer; }
  bool IsEstimateWindowOpen() const override { return estimate_open; }
  bool OpenEstimateWindow() override {
    if (refuse_estimate_window) return false;
    // The window counts as open only when the working set could be opened.
    return estimate_open = OpenWorkingSet(module_);
  }
  void CloseEstimateWindow() override {
    (void)CloseWorkingSet(module_);
    estimate_open = false;
  }
  // Captions arrive in CP949 and are kept as UTF-8, so tests can compare them with literals.
  void SetCaption(const std::string& text) override { caption = Cp949ToUtf8(text); }
  void UpdateCommands() override {}
  // Counts the requests for a full recalculation, so a test can check how many were made.
  void RecalculateAll() override { ++recalculations; }

  std::deque<fs::path> open_answers;
  std::optional<fs::path> save_answer;
  bool estimate_open = false;
  bool refuse_estimate_window = false;  // as a window whose working set cannot be prepared
  std::string caption;
  int recalculations = 0;

 private:
  data::DataModuleTav10& module_;
};

// Each test gets a fresh program directory with the program's data files and a copy of the archive
// library, plus a separate folder with its own copy of the sample archive, so the shared samples
// are never touched.
class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data::WriteProgramDirectory(program_.path()).ok());
    fs::copy_file(fs::path(TAVREL_STAGE_DIR) / ArchiveLibrary::kFileName, program_ / ArchiveLibrary::kFileName);
    archive_ = files_ / "sample.Tav";
    fs::copy_file(TAVREL_SAMPLE_ARCHIVE, archive_);
  }

  // Reads the open-file list from disk on each call, so it shows what this program and any other
  // have registered under "List".
  bool Registered(const fs::path& path) {
    return data::IniFile::Load(program_ / kOpenListFile).HasKey("List", path.string());
  }

  TempDir program_;
  TempDir files_;
  fs::path archive_;
};

TEST_F(FileCommandsTest, OpensAProjectAndClosesItWithTheSaveQuestion) {
  RecordingInteraction interaction;
  data::DataModuleTav10 module(program_.path(), interaction);
  FakeWindows windows(module);
  FileCommands commands(module, windows);
  // Open asks the dialog for a path, and this queued answer is used once.
  windows.open_answers = {archive_};
  ASSERT_TRUE(commands.Open());
  EXPECT_TRUE(windows.estimate_open);
  EXPECT_EQ(windows.caption, "입찰내역관리(Tavrel Ver4.x) : sample.Tav");
  EXPECT_TRUE(Registered(archive_));
  EXPECT_EQ(module.project().project_code, "P2026-001");

  // Marking the project modified makes Close ask whether to save; Cancel must leave the project
  // open.
  module.project().modified = true;
  interaction.ScriptAnswers({data::Answer::kCancel});
  EXPECT_FALSE(commands.Close());
  EXPECT_TRUE(module.project().IsOpen()) << "cancel closes nothing";
  ASSERT_FALSE(interaction.Texts().empty());
  EXPECT_EQ(interaction.Texts().back(), "\"행복시 복합민원센터 신축공사\"의\r\r변경된 내용을 저장 하시겠습니까?");

  // Yes saves, then closes: the registry forgets the project, its files go.
  ASSERT_TRUE(module.Main("EKOG10").Edit().ok());
  ASSERT_TRUE(module.Main("EKOG10").SetText("NAME", Utf8ToCp949("바뀐 이름")).ok());
  ASSERT_TRUE(module.Main("EKOG10").Post().ok());
  interaction.ScriptAnswers({data::Answer::kYes});
  ASSERT_TRUE(commands.Close()) << interaction.Texts().back();
  EXPECT_FALSE(module.project().IsOpen());
  EXPECT_FALSE(Registered(archive_));
  // Closing removes the project's working folder under _USER.
  EXPECT_TRUE(fs::is_empty(program_ / "_USER"));
  EXPECT_EQ(windows.caption, "입찰내역관리(Tavrel Ver4.x)");

  // Reopening the same archive shows whether the change reached the file.
  windows.open_answers = {archive_};
  ASSERT_TRUE(commands.Open()) << (interaction.Texts().empty() ? "" : interaction.Texts().back());
  EXPECT_EQ(Cp949ToUtf8(module.Main("EKOG10").GetText("NAME")), "바뀐 이름") << "the change was saved";
}

TEST_F(FileCommandsTest, OpensAndSavesATextProject) {
  fs::path source = files_ / "text";
  fs::copy(TAVREL_SAMPLE_TEXT_DIR, source);
  RecordingInteraction interaction;
  data::DataModuleTav10 module(program_.path(), interaction);
  FakeWindows windows(module);
  FileCommands commands(module, windows);
  // OpenPath skips the dialog; a text project is opened through its MAIN.TXT.
  ASSERT_TRUE(commands.OpenPath(source / "MAIN.TXT"));
  EXPECT_TRUE(interaction.shown.empty()) << interaction.Texts()[0];
  EXPECT_EQ(module.project().project_code, "P2026-001");
  EXPECT_EQ(windows.recalculations, 1) << "a text project is recalculated on opening";

  xbase::Table& categories = module.Main("EKOG10");
  ASSERT_TRUE(categories.First().ok());
  ASSERT_TRUE(categories.Edit().ok());
  ASSERT_TRUE(categories.SetText("NAME", Utf8ToCp949("바뀐 공종")).ok());
  ASSERT_TRUE(categories.Post().ok());
  // This file sits in the temporary folder but is not written by this save, so it must not reach
  // the source folder.
  std::ofstream(module.project().temp_dir / "STALE.TXT") << "from an older save\r\n";
  ASSERT_TRUE(commands.Save()) << (interaction.Texts().empty() ? "" : interaction.Texts().back());
  std::ifstream saved(source / "GONGJONG.TXT", std::ios::binary);
  std::string first_line;
  std::getline(saved, first_line);
  EXPECT_NE(first_line.find(Utf8ToCp949("바뀐 공종")), std::string::npos) << "the text files were rewritten";
  EXPECT_FALSE(fs::exists(source / "STALE.TXT")) << "only this save's files travel";
  // No ".tavrel-new" file may be left behind after a save.
  for (const auto& entry : fs::directory_iterator(source)) {
    EXPECT_EQ(entry.path().string().find(".tavrel-new"), std::string::npos) << entry.path();
  }
  EXPECT_TRUE(commands.Close());
}

TEST_F(FileCommandsTest, ATextProjectNeedsItsCategoryAndItemFiles) {
  fs::path source = files_ / "text";
  fs::copy(TAVREL_SAMPLE_TEXT_DIR, source);
  // With only the item file gone, one message is shown; when the category file is removed as well,
  // the message changes, so the category file is checked first.
  fs::remove(source / "MAINPART.TXT");
  RecordingInteraction interaction;
  data::DataModuleTav10 module(program_.path(), interaction);
  FakeWindows windows(module);
  FileCommands commands(module, windows);
  EXPECT_FALSE(commands.OpenPath(source / "MAIN.TXT"));
  EXPECT_EQ(interaction.Texts(), std::vector<std::string>{"내역파일이 존재하지 않습니다.\r\r확인하신 후 다시 작업 하십시오."});
  fs::remove(source / "GONGJONG.TXT");
  EXPECT_FALSE(commands.OpenPath(source / "MAIN.TXT"));
  EXPECT_EQ(interaction.Texts().back(), "공종파일이 존재하지 않습니다.\r\r확인하신 후 다시 작업 하십시오.");
}

TEST_F(FileCommandsTest, AnOpenThatFailsLateLeavesNothingBehind) {
  fs::path text = files_ / "text";
  fs::copy(TAVREL_SAMPLE_TEXT_DIR, text);
  RecordingInteraction interaction;
  data::DataModuleTav10 module(program_.path(), interaction);
  FakeWindows windows(module);
  FileCommands commands(module, windows);
  // After a failed open there must be no working folder, no open project and no work path.
  auto expect_nothing_left = [&](const std::string& what) {
    EXPECT_TRUE(fs::is_empty(program_ / "_USER")) << what;
    EXPECT_FALSE(module.project().IsOpen()) << what;
    EXPECT_TRUE(module.project().work_dir.empty()) << what;
  };

  // The containers open, but the estimate window does not.
  windows.refuse_estimate_window = true;
  for (const fs::path& path : {archive_, text / "MAIN.TXT"}) {
    EXPECT_FALSE(commands.OpenPath(path)) << path;
    expect_nothing_left(path.string());
    // The text import's temporary folder under _MASTER/_TMP must be removed as well.
    EXPECT_TRUE(fs::is_empty(program_ / "_MASTER" / "_TMP")) << path;
  }
  windows.refuse_estimate_window = false;

  // A text import that has made the working folder and then finds every
  // temporary folder of the code taken (by other instances).
  fs::path temp = program_ / "_MASTER" / "_TMP";
  std::vector<platform::FileLock> others;
  // Takes the plain name and nine numbered variants, each locked through its owner file, so the
  // import finds each folder it tries already held.
  for (int n = 0; n < 10; ++n) {
    fs::path taken = temp / (n == 0 ? std::string("P2026-001") : "P2026-001(" + std::to_string(n) + ")");
    fs::create_directories(taken);
    // The locks stay in others until the test ends, because dropping one would free its folder.
    others.push_back(platform::FileLock::TryTake(data::OwnerFileOf(taken)));
  }
  EXPECT_FALSE(commands.OpenPath(text / "MAIN.TXT"));
  ASSERT_FALSE(interaction.Texts().empty());
  EXPECT_NE(interaction.Texts().back().find("같은 이름의 작업 디렉토리가 모두 사용 중입니다."), std::string::npos);
  expect_nothing_left("temporary folders taken");
}

TEST_F(FileCommandsTest, AProjectThatARunningProgramHoldsIsRefusedUntilItEnds) {
  // Another program has the project open.
  auto other = TakeProjectHold(program_.path(), archive_);
  ASSERT_TRUE(RegisterOpenFile(program_.path(), "Check", archive_.string()));
  RecordingInteraction interaction;
  data::DataModuleTav10 module(program_.path(), interaction);
  FakeWindows windows(module);
  FileCommands commands(module, windows);
  windows.open_answers = {archive_};
  // After the refusal, Open goes back to the dialog, whose queue is now empty, so the dialog is
  // cancelled and Open returns false.
  EXPECT_FALSE(commands.Open()) << "refused, back to the dialog, which is cancelled";
  EXPECT_EQ(interaction.Texts().back(), "이미 열려진 파일입니다.\r\r확인하신 후 다시 작업 하십시오.");
  EXPECT_FALSE(module.project().IsOpen());
  EXPECT_TRUE(Registered(archive_)) << "the other program's entry stays";

  // It ends without closing: its entry is stale and taken over.
  other->Release();
  windows.open_answers = {archive_};
  EXPECT_TRUE(commands.Open());
  // The working folder is named after the archive's stem and placed under _USER.
  EXPECT_EQ(module.project().work_dir, program_ / "_USER" / "sample");
  EXPECT_TRUE(IsProjectHeld(program_.path(), archive_));
}

TEST_F(FileCommandsTest, WorkOfAProgramThatEndedIsRecoveredOrDiscardedAsTheUserSays) {
  // A program opens the project, changes a category and ends without a word.
  std::string edited = Utf8ToCp949("저장 안 된 이름");
  // Acts as a program that ends without closing: it opens the archive, posts an edit, closes its
  // tables and drops its locks, and leaves its working folder behind.
  auto crash = [&] {
    RecordingInteraction interaction;
    data::DataModuleTav10 module(program_.path(), interaction);
    FakeWindows windows(module);
    FileCommands commands(module, windows);
    windows.open_answers = {archive_};
    ASSERT_TRUE(commands.Open());
    xbase::Table& categories = module.Main("EKOG10");
    ASSERT_TRUE(categories.Edit().ok());
    ASSERT_TRUE(categories.SetText("NAME", edited).ok());
    ASSERT_TRUE(categories.Post().ok());
    module.CloseAll();
    // Releasing the holds makes the leftover work look abandoned rather than in use.
    for (const auto& lock : module.project().holds) lock->Release();  // its locks die with it
  };
  auto first_name = [](data::DataModuleTav10& module) {
    xbase::Table& categories = module.Main("EKOG10");
    EXPECT_TRUE(categories.First().ok());
    return std::string(categories.GetTextView("NAME"));
  };
  // Runs the crash twice: once the leftover work is recovered, once it is discarded.
  for (data::Answer answer : {data::Answer::kYes, data::Answer::kNo}) {
    crash();
    RecordingInteraction interaction;
    data::DataModuleTav10 module(program_.path(), interaction);
    FakeWindows windows(module);
    FileCommands commands(module, windows);
    windows.open_answers = {archive_};
    interaction.ScriptAnswers({answer});
    ASSERT_TRUE(commands.Open());
    ASSERT_FALSE(interaction.Texts().empty());
    EXPECT_EQ(interaction.Texts().front(),
              "이전 작업이 비정상적으로 종료되었습니다. 저장하지 않은 작업을 복구하시겠습니까?");
    if (answer == data::Answer::kYes) {
      EXPECT_EQ(first_name(module), edited);
      EXPECT_TRUE(module.project().modified) << "recovered work is unsaved work";
      // Recovered work counts as unsaved, so Close asks whether to save it, and No discards it.
      interaction.ScriptAnswers({data::Answer::kNo});  // closing: do not save it
      ASSERT_TRUE(commands.Close());
      // Not saved, it is discarded on close like any unsaved change.
    } else {
      EXPECT_NE(first_name(module), edited) << "discarded: the project as saved";
      EXPECT_FALSE(module.project().modified);
      ASSERT_TRUE(commands.Close());
    }
  }
  // Both paths, recovered then discarded and discarded at once, must leave no working folder
  // behind.
  EXPECT_TRUE(fs::is_empty(program_ / "_USER"));
}

TEST_F(FileCommandsTest, SaveAsWritesTheNewFileAndAFailedSaveKeepsTheChanges) {
  RecordingInteraction interaction;
  data::DataModuleTav10 module(program_.path(), interaction);
  FakeWindows windows(module);
  FileCommands commands(module, windows);
  windows.open_answers = {archive_};
  ASSERT_TRUE(commands.Open());
  module.project().modified = true;
  // Given without an extension, the name is saved with .Tav added.
  windows.save_answer = files_ / "copy";
  ASSERT_TRUE(commands.SaveAs());
  EXPECT_TRUE(fs::exists(files_ / "copy.Tav"));
  EXPECT_EQ(windows.caption, "입찰내역관리(Tavrel Ver4.x) : copy.Tav");
  EXPECT_FALSE(module.project().modified);

  // A save that cannot write its file: the user hears where and why, and is
  // offered Save As; the changes stay.
  module.project().modified = true;
  // A directory standing at the target path makes the write fail.
  fs::create_directories(files_ / "blocked.Tav" / "in the way");
  windows.save_answer = files_ / "blocked.Tav";
  // No turns down the offered Save As, so the failure stands.
  interaction.ScriptAnswers({data::Answer::kNo});
  EXPECT_FALSE(commands.SaveAs());
  EXPECT_TRUE(module.project().modified) << "a failed save is not reported as done";
  EXPECT_TRUE(windows.estimate_open);
  // After the failed save, the project keeps the path of its last successful save.
  EXPECT_EQ(module.project().project_path, files_ / "copy.Tav") << "the project stays where it was saved";
  ASSERT_FALSE(interaction.Texts().empty());
  EXPECT_NE(interaction.Texts().back().find((files_ / "blocked.Tav").string()), std::string::npos);
  EXPECT_NE(interaction.Texts().back().find("다른 이름으로 저장하시겠습니까?"), std::string::npos);
}

TEST_F(FileCommandsTest, ASaveNeverOverwritesWhatAnotherProgramSavedMeanwhile) {
  RecordingInteraction interaction;
  data::DataModuleTav10 module(program_.path(), interaction);
  FakeWindows windows(module);
  FileCommands commands(module, windows);
  windows.open_answers = {archive_};
  ASSERT_TRUE(commands.Open());
  module.project().modified = true;
  // Another program (on another machine, say) replaces the file.
  fs::copy_file(TAVREL_SAMPLE_ARCHIVE, files_ / "theirs.Tav");
  std::ofstream(files_ / "theirs.Tav", std::ios::app) << "their change";
  // Replacing the file by rename gives it new contents, and the save must notice them.
  fs::rename(files_ / "theirs.Tav", archive_);
  std::string theirs = testing::ReadFile(archive_);
  // Turning down the offered Save As leaves their file untouched and the changes unsaved.
  interaction.ScriptAnswers({data::Answer::kNo});
  EXPECT_FALSE(commands.Save());
  EXPECT_EQ(testing::ReadFile(archive_), theirs) << "their save is kept";
  EXPECT_TRUE(module.project().modified);
  EXPECT_NE(interaction.Texts().back().find("다른 프로그램이 파일을 바꾸었습니다"), std::string::npos);
  // Saved under another name instead, the project lives on there.
  windows.save_answer = files_ / "mine";
  // Yes takes the Save As route, so the save writes to the new name and leaves the changed file
  // alone.
  interaction.ScriptAnswers({data::Answer::kYes});
  EXPECT_TRUE(commands.Save());
  EXPECT_FALSE(module.project().modified);
  EXPECT_EQ(module.project().project_path, files_ / "mine.Tav");
  EXPECT_EQ(testing::ReadFile(archive_), theirs);
}

}  // namespace
}  // namespace tavrel::app
