// FileCommands: what the main window's Open, Close, Save and Save As commands
// do, apart from the windows themselves, which the host supplies.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/DataModule.h"
#include "platform/FileLock.h"

namespace tavrel::app {

// The windows and views the file commands work with.
class FileCommandsHost {
 public:
  virtual ~FileCommandsHost() = default;
  // The open dialog; nothing when the user cancels.
  virtual std::optional<std::filesystem::path> AskOpenPath() = 0;
  // The save dialog, proposing `proposed`; nothing when the user cancels.
  virtual std::optional<std::filesystem::path> AskSavePath(const std::filesystem::path& proposed) = 0;
  virtual bool IsEstimateWindowOpen() const = 0;
  // Opens the estimate window (its activation runs OpenWorkingSet).
  virtual bool OpenEstimateWindow() = 0;
  // Closes the estimate window (its destruction runs CloseWorkingSet).
  virtual void CloseEstimateWindow() = 0;
  virtual void SetCaption(const std::string& caption) = 0;  // code page 949
  virtual void UpdateCommands() = 0;
  // Recalculates the whole project (text and legacy projects after opening).
  virtual void RecalculateAll() = 0;
  // The progress window of a text import or export, shown in `mode`
  // ("Restore" or "Save"); null when progress is not shown.
  virtual data::ProgressTarget* OpenConvertWindow(std::string_view /*mode*/) { return nullptr; }
  virtual void CloseConvertWindow() {}
  // Switches the edit rules off and on around bulk writes.
  virtual void SetChangeHandlers(bool /*on*/) {}
  // Keep and restore the views' current category and item around a save.
  virtual void RememberPosition() {}
  virtual void RestorePosition() {}
};

class FileCommands {
 public:
  FileCommands(data::DataModuleTav10& module, FileCommandsHost& host) : module_(module), host_(host) {}

  // ActionFileOpen: asks for a project until one opens or the user cancels.
  // A project that another running program has open is refused.
  bool Open();
  // Opens `path` as the command does after its dialog; false when it did not
  // open (the reason shown) or another extension was chosen.
  bool OpenPath(const std::filesystem::path& path);
  // Opens the project named on the command line, always as an archive.
  bool OpenFromCommandLine(const std::filesystem::path& path);
  // ActionFileClose: false when the user cancelled at the save question, or
  // a save it asked for failed.
  bool Close();
  // ActionFileSave; false when storing failed (Modified then stays set, and
  // the user was told why and offered Save As). A project whose files
  // another program changed since they were read is not overwritten.
  bool Save();
  // ActionFileSaveAs.
  bool SaveAs();

  static std::string Caption(const std::filesystem::path& project_path);
  static bool IsProjectPath(const std::filesystem::path& path);

 private:
  enum class Form { kByExtension, kArchive };

  // The registry entry and the hold on `path`; null (the reason shown) when
  // another running program has it.
  std::shared_ptr<platform::FileLock> Claim(const std::filesystem::path& path);
  bool OpenClaimed(const std::filesystem::path& path, std::shared_ptr<platform::FileLock> hold, Form form);
  bool OpenContainer(const std::filesystem::path& path, Form form);
  bool Store();
  bool OfferSaveAsAfterFailure(const std::filesystem::path& failed);

  data::DataModuleTav10& module_;
  FileCommandsHost& host_;
};

}  // namespace tavrel::app
