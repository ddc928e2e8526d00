// MainWindow: the program's main window — menus, toolbar, status bar, the
// floating amounts panel, every command of the program, the start-up
// sequence and the end of the program. The estimate window is its only
// long-lived child.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/FileCommands.h"
#include "app/ui/AmountsPanel.h"
#include "app/ui/ConvertProgressWindow.h"
#include "calc/EditRules.h"
#include "calc/Recalculation.h"
#include "data/DataModule.h"
#include "views/ui/EstimateWindow.h"
#include "views/ui/ListReports.h"

namespace tavrel::app::ui {

class MainWindow : public QMainWindow, public FileCommandsHost {
  Q_OBJECT

 public:
  // objectName "TTavMenu_Form". The module (with its interaction) outlives
  // the window.
  explicit MainWindow(data::DataModuleTav10& module, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The first activation: disk check, then the project named on the command
  // line (opened as an archive) or the open dialog.
  // False when the program is to end at once: the update was started, or
  // the project named on the command line is open in another program.
  bool Start(const std::optional<std::filesystem::path>& project);

  // The file dialogs; tests replace them.
  std::function<std::optional<std::filesystem::path>()> open_dialog;
  std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)> save_dialog;

  QAction* Action(const char* name) const;
  views::ui::EstimateWindow* estimate() const { return estimate_; }
  // The reports the applied analysis list and the summary editor print
  // with; empty ones say that they are not available yet.
  views::ui::ListReports& list_reports() { return list_reports_; }
  calc::Recalculation& recalculation() { return recalculation_; }

  // FileCommandsHost.
  std::optional<std::filesystem::path> AskOpenPath() override;
  std::optional<std::filesystem::path> AskSavePath(const std::filesystem::path& proposed) override;
  bool IsEstimateWindowOpen() const override { return estimate_ != nullptr; }
  bool OpenEstimateWindow() override;
  void CloseEstimateWindow() override;
  void SetCaption(const std::string& caption) override;
  void UpdateCommands() override;
  void RecalculateAll() override;
  void SetChangeHandlers(bool on) override { edit_rules_.SetChangeHandlers(on); }
  // The estimate window's category, item and column, kept around a save.
  void RememberPosition() override;
  void RestorePosition() override;
  // The progress window of a text import or export, shown without being
  // modal until CloseConvertWindow frees it.
  data::ProgressTarget* OpenConvertWindow(std::string_view mode) override;
  void CloseConvertWindow() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The update check: true when the downloader was started (the program
  // then ends to let it replace the files).
  bool StartUpdate();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  QAction* AddAction(const char* name, const char* caption, const QKeySequence& shortcut, const char* hint);
  void Connect(const char* name, void (MainWindow::*slot)());

  // Commands.
  void FileOpen();
  void FileClose();
  void FileSave();
  void FileSaveAs();
  void ViewDefault();
  void ViewGongjong();
  void ViewIlwiDeaga();
  void NotYetAvailable();
  void PrintCover();
  void Option();
  void Info();
  void ReCalculation();
  void BatchInput();
  void AnalysisList();
  void Summary();
  void ShowInStatusBar(int panel, const QString& text);
  void Help();
  void About();
  void HomePage();

  void ShowAmounts();
  void ShowTreeOrAmounts();
  void LoadPanelPosition();
  void SavePanelPosition();

  data::DataModuleTav10& module_;
  calc::Recalculation recalculation_;
  calc::EditRules edit_rules_;
  FileCommands commands_;
  QMdiArea* mdi_ = nullptr;
  QPointer<views::ui::EstimateWindow> estimate_;
  std::optional<views::ui::EstimateWindow::Position> kept_position_;
  QPointer<ConvertProgressWindow> convert_;
  AmountsPanel* amounts_ = nullptr;
  bool amounts_restored_ = false;
  QLabel* panels_[3] = {};
  std::map<std::string, QAction*> actions_;
  views::ui::ListReports list_reports_;
};

}  // namespace tavrel::app::ui
