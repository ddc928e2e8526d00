/*
 * Builds the program's main window from named actions, menus, a toolbar and a three-panel status
 * bar. It hosts the estimate window as a frameless, maximized MDI sub-window, with the floating
 * amounts panel shown in place of its category tree. Start must follow construction: it may hand
 * over to the updater, warns on low disk space and then opens a project, while closeEvent saves
 * options and the panel's position. The file commands object is given this window, whose methods
 * open and close the estimate and progress windows, ask for paths and keep the command states in
 * step with the project.
 */
#include "app/ui/MainWindow.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QStyle>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/InstalledFiles.h"
#include "app/ProjectFiles.h"
#include "app/ProjectGuard.h"
#include "app/Settings.h"
#include "app/UpdateCheck.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/KoreanLocale.h"
#include "app/ui/ManagementInfoDialog.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/QtInteraction.h"
#include "app/ui/UpdateDownload.h"
#include "data/IniFile.h"
#include "data/WindowLayout.h"
#include "platform/Desktop.h"
#include "platform/DiskSpace.h"
#include "reports/ui/CoverWindow.h"
#include "views/ui/AnalysisListWindow.h"
#include "views/ui/BatchPriceWindow.h"
#include "views/ui/CoreText.h"
#include "views/ui/SummaryWindow.h"
#include "xbase/Cp949.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::app::ui {

using views::ui::Utf8;

namespace fs = std::filesystem;

namespace {

// Below 20,000,000 free bytes Start warns, but it does not stop.
constexpr uint64_t kLeastFreeDisk = 20'000'000;
constexpr int kTreeWidth = 170;


// The comparison ignores ASCII case, so "Job.TAV" matches ".Tav".
bool HasExtension(const fs::path& path, const char* extension) {
  return xbase::EqualsIgnoringAsciiCase(path.extension().string(), extension);
}

}  // namespace

MainWindow::MainWindow(data::DataModuleTav10& module, QWidget* parent)
    : QMainWindow(parent),
      module_(module),
      recalculation_(module),
      edit_rules_(module, recalculation_),
      commands_(module, *this) {
  setObjectName("TTavMenu_Form");
  setWindowTitle(Utf8(kProgramTitle));
  setGeometry(0, 0, 1024, 743);
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("MDIClient");
  setCentralWidget(mdi_);
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  // Hints in the program's hint font, on the toolbar's hint colour.
  QToolTip::setFont(QFont(Utf8("굴림체"), 10));
  // Only the tooltip base colour changes; the rest of the palette stays Qt's.
  QPalette hint_palette = QToolTip::palette();
  hint_palette.setColor(QPalette::ToolTipBase, QColor(216, 224, 233));
  QToolTip::setPalette(hint_palette);
  // The panel is a child of the main window and stays hidden until an estimate window opens with
  // the tree off.
  amounts_ = new AmountsPanel(this);
  amounts_->hide();
  // Saved options are loaded before the view actions take their checks from them.
  LoadSettings(module_.project().program_dir, module_.options());
  Action("ActionViewGongjong")->setChecked(module_.options().view_gongjong);
  Action("ActionViewIlwiDeaga")->setChecked(module_.options().view_ilwi_deaga);
  // Nothing counts as modified before a project opens; UpdateCommands then sets every command from
  // the project's open state.
  module_.project().project_code.clear();
  module_.project().modified = false;
  UpdateCommands();
}

MainWindow::~MainWindow() {
  // The estimate window lives inside its MDI sub-window, so the sub-window is what gets deleted.
  if (estimate_) delete estimate_->parentWidget();
}

QAction* MainWindow::AddAction(const char* name, const char* caption, const QKeySequence& shortcut,
                               const char* hint) {
  // When a hint is given, it serves as both status tip and tooltip. Adding the action to the
  // window makes its shortcut work even where no visible menu or toolbar shows it.
  auto* action = new QAction(Utf8(caption), this);
  action->setObjectName(name);
  action->setShortcut(shortcut);
  if (hint) {
    action->setStatusTip(Utf8(hint));
    action->setToolTip(Utf8(hint));
  }
  addAction(action);
  actions_[name] = action;
  return action;
}

// Returns nullptr for a name that was never added. The callers here use the result at once, so
// each name they pass must be one registered in CreateActions.
QAction* MainWindow::Action(const char* name) const {
  auto found = actions_.find(name);
  return found == actions_.end() ? nullptr : found->second;
}

void MainWindow::Connect(const char* name, void (MainWindow::*slot)()) {
  connect(Action(name), &QAction::triggered, this, slot);
}

void MainWindow::CreateActions() {
  AddAction("ActionFileOpen", "열기(&O)", QKeySequence("Ctrl+O"), "Tav입찰파일 및 Main.txt 파일 열기");
  AddAction("ActionFileClose", "닫기(&C)", {}, "현재 작업중인 공사를 닫는다.");
  AddAction("ActionFileSave", "저장(&S)", QKeySequence("Ctrl+S"), "현재작업중인 공사를 저장한다.");
  AddAction("ActionFileSaveAs", "다른이름으로 저장(&A)", QKeySequence("Ctrl+A"),
            "현재작업중인 공사를 다른이름으로 저장한다.");
  AddAction("ActionClose", "끝내기(&X)", QKeySequence("Ctrl+X"), "입찰내역관리(Tavrel) 프로그램을 종료한다.");
  AddAction("ActionViewDefault", "기본보기", {}, nullptr);
  AddAction("ActionViewGongjong", "공종트리화면", {}, "공종트리화면 보이기/숨기기")->setCheckable(true);
  AddAction("ActionViewIlwiDeaga", "일위대가내역화면", {}, "일위대가내역화면 보이기/숨기기")->setCheckable(true);
  AddAction("ActionPrintA", "공종별 내역서 출력", {}, "내역서를 출력한다.");
  AddAction("ActionPrintB", "공종별 집계표 출력", {}, "집계표 출력를 출력한다.");
  AddAction("ActionPrintC", "내역적용 일위대가", {}, "일위대가 조회 및 출력을 한다.");
  AddAction("ActionPrintD", "총괄 집계표", {}, "총괄 집계표를 작성하고 출력한다.");
  AddAction("ActionPrintE", "표지출력", {}, "표지를 출력합니다.");
  AddAction("ActionBatchInput", "단가일괄입력", QKeySequence("F11"),
            "자재리스트에 단가를 입력하고 일괄 적용하는 작업.");
  AddAction("ActionReCalculation", "재계산", QKeySequence("F7"), "총공사비를 계산한다.");
  AddAction("ActionOption", "옵션", {}, "작업설정");
  AddAction("ActionInfo", "입찰정보", {}, nullptr);
  AddAction("ActionHelp", "도움말(&H)", QKeySequence("F1"), "도움말");
  AddAction("ActionAbout", "&About...", {}, nullptr);
  AddAction("ActionHomePage", "홈페이지...", {}, "홈페이지로 바로가기");

  Connect("ActionFileOpen", &MainWindow::FileOpen);
  Connect("ActionFileClose", &MainWindow::FileClose);
  Connect("ActionFileSave", &MainWindow::FileSave);
  Connect("ActionFileSaveAs", &MainWindow::FileSaveAs);
  // close() goes through closeEvent, so an open project is closed through its own command first
  // and quitting can be refused.
  connect(Action("ActionClose"), &QAction::triggered, this, &QWidget::close);
  Connect("ActionViewDefault", &MainWindow::ViewDefault);
  Connect("ActionViewGongjong", &MainWindow::ViewGongjong);
  Connect("ActionViewIlwiDeaga", &MainWindow::ViewIlwiDeaga);
  // The other report windows come later; their commands say so.
  for (const char* name : {"ActionPrintA", "ActionPrintB"}) {
    Connect(name, &MainWindow::NotYetAvailable);
  }
  Connect("ActionPrintC", &MainWindow::AnalysisList);
  Connect("ActionPrintD", &MainWindow::Summary);
  Connect("ActionPrintE", &MainWindow::PrintCover);
  Connect("ActionOption", &MainWindow::Option);
  Connect("ActionBatchInput", &MainWindow::BatchInput);
  Connect("ActionInfo", &MainWindow::Info);
  Connect("ActionReCalculation", &MainWindow::ReCalculation);
  Connect("ActionHelp", &MainWindow::Help);
  Connect("ActionAbout", &MainWindow::About);
  Connect("ActionHomePage", &MainWindow::HomePage);
}

void MainWindow::CreateMenus() {
  QMenu* file = menuBar()->addMenu(Utf8("파일(&F)"));
  file->addAction(Action("ActionFileOpen"));
  file->addAction(Action("ActionFileClose"));
  file->addSeparator();
  file->addAction(Action("ActionFileSave"));
  file->addAction(Action("ActionFileSaveAs"));
  file->addSeparator();
  file->addAction(Action("ActionClose"));
  QMenu* view = menuBar()->addMenu(Utf8("보기(&V)"));
  for (const char* name : {"ActionViewDefault", "ActionViewGongjong", "ActionViewIlwiDeaga"}) {
    view->addAction(Action(name));
  }
  QMenu* print = menuBar()->addMenu(Utf8("인쇄(&P)"));
  for (const char* name : {"ActionPrintA", "ActionPrintB", "ActionPrintC", "ActionPrintD", "ActionPrintE"}) {
    print->addAction(Action(name));
  }
  QMenu* tools = menuBar()->addMenu(Utf8("도구(&T)"));
  for (const char* name : {"ActionBatchInput", "ActionReCalculation", "ActionOption"}) {
    tools->addAction(Action(name));
  }
  // The window menu exists for the MDI area but is not shown.
  QMenu* windows = menuBar()->addMenu(Utf8("창(&W)"));
  windows->setObjectName("WindowMenu");
  windows->addAction(Utf8("&Cascade"), mdi_, &QMdiArea::cascadeSubWindows);
  windows->addAction(Utf8("&Tile"), mdi_, &QMdiArea::tileSubWindows);
  windows->addAction(Utf8("&Close All"), mdi_, &QMdiArea::closeAllSubWindows);
  windows->menuAction()->setVisible(false);
  QMenu* help = menuBar()->addMenu(Utf8("도움말(&H)"));
  help->addAction(Action("ActionHelp"));
  QAction* about = help->addAction(Utf8("Tavrel 정보(&A)"));
  // The menu item forwards to ActionAbout, so it runs the same handler under its own caption.
  connect(about, &QAction::triggered, Action("ActionAbout"), &QAction::trigger);
  help->addAction(Action("ActionHomePage"));
}

void MainWindow::CreateToolBar() {
  QToolBar* bar = addToolBar(Utf8("도구모음"));
  bar->setObjectName("ToolBar1");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->setMovable(false);
  for (const char* name : {"ActionFileOpen", "ActionFileClose", "ActionFileSave", "ActionViewGongjong",
                           "ActionViewIlwiDeaga"}) {
    bar->addAction(Action(name));
  }
  auto* print = new QToolButton(bar);
  print->setObjectName("ToolButtonPrint");
  print->setText(Utf8(" 출  력 "));
  print->setToolTip(Utf8("내역서를 출력한다."));
  print->setStatusTip(Utf8("내역서를 출력한다."));
  // InstantPopup opens the print menu on any click, because the button has no action of its own.
  // It holds the same actions as the print menu, so their enabled states always match.
  print->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(print);
  for (const char* name : {"ActionPrintA", "ActionPrintB", "ActionPrintC", "ActionPrintD", "ActionPrintE"}) {
    menu->addAction(Action(name));
  }
  print->setMenu(menu);
  bar->addWidget(print);
  for (const char* name : {"ActionBatchInput", "ActionReCalculation", "ActionHelp", "ActionClose"}) {
    bar->addAction(Action(name));
  }
}

void MainWindow::CreateStatusBar() {
  statusBar()->setObjectName("StatusBar1");
  // The panels hold, in order, the record count, the input language and the hints. The last one
  // takes the stretch and so all spare width.
  const std::pair<const char*, int> panels[3] = {{"자료건수", 56}, {"한/영", 50}, {"힌트", 50}};
  for (int k = 0; k < 3; ++k) {
    panels_[k] = new QLabel(Utf8(panels[k].first), statusBar());
    panels_[k]->setObjectName(QString("StatusPanel%1").arg(k));
    panels_[k]->setMinimumWidth(panels[k].second);
    statusBar()->addWidget(panels_[k], k == 2 ? 1 : 0);
  }
}

bool MainWindow::event(QEvent* event) {
  // Every control's hint goes to the third panel of the status bar.
  if (event->type() == QEvent::StatusTip) {
    // Taking the event here keeps QMainWindow from showing the tip as a status bar message over
    // the panels. An empty tip clears the panel.
    panels_[2]->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The constructor's setGeometry resizes the window before the panel exists.
  if (!amounts_) return;
  // A hidden panel keeps to its default corner until a kept position has
  // been restored; after that it stays where the user left it.
  if (!amounts_restored_ && !amounts_->isVisible()) {
    // For a 1024×743 window and a 200×150 panel, the default corner is (809, 523).
    amounts_->move(width() - amounts_->width() - 15, height() - amounts_->height() - 70);
  }
  amounts_->KeepWithinWindow();
}

// --- Start and end ----------------------------------------------------------------

bool MainWindow::StartUpdate() {
  const fs::path& program_dir = module_.project().program_dir;
  // The folder is empty when no update folder is set or the address is refused; start-up then goes
  // on without a check.
  std::string folder = UpdateFolder(program_dir);
  if (folder.empty()) return false;
  std::optional<fs::path> downloaded = DownloadUpdateInfo(folder);
  if (!downloaded) return false;  // no connection or no answer: start-up goes on
  if (!OffersUpdate(LocalVersion(program_dir), RemoteVersion(*downloaded))) return false;
  data::Answer answer = module_.interaction().Ask(data::Cp949Text("최신프로그램으로 업그레이드 하시겠습니까?"), "",
                                                  data::Icon::kConfirmation, data::Buttons::kYesNo,
                                                  data::Answer::kYes);
  if (answer != data::Answer::kYes) return false;
  // The downloader is installed with the programs, which a system package
  // keeps apart from the user's program directory.
  QString downloader = QString::fromStdString(CompanionFile(ExecutableDirectory(), "tavdown").string());
  // Returns true only when the downloader started, with the folder as its argument and the program
  // directory as its working directory. A failed start returns false and the program runs on.
  return QProcess::startDetached(downloader, {QString::fromStdString(folder)},
                                 QString::fromStdString(program_dir.string()));
}

// Returns false when the program should not go on: after an update has started, or when a project
// held elsewhere ended it.
bool MainWindow::Start(const std::optional<fs::path>& project) {
  // A started update closes this window and ends start-up with false.
  if (StartUpdate()) {
    close();
    return false;
  }
  // When the free space is unknown, no warning is shown. At 15,000,000 free bytes the message
  // reports 14648 KBytes.
  std::optional<uint64_t> free_bytes = platform::FreeDiskBytes(fs::current_path());
  if (free_bytes && *free_bytes < kLeastFreeDisk) {
    module_.interaction().ShowMessage(
        data::Cp949Text("하드디스크가 최소 20MByte이상 이어야 실행가능.\r\r현재사용가능 :") +
            std::to_string(*free_bytes / 1024) + "KBytes Free.",
        "", data::Icon::kWarning);
  }
  QLocale input = QGuiApplication::inputMethod()->locale();
  // The second panel starts from the input method's current language.
  panels_[1]->setText(input.language() == QLocale::Korean ? Utf8("한글") : Utf8("영문"));
  UpdateCommands();
  if (!project) {
    // Without a project on the command line, the open dialog comes up at once.
    FileOpen();
  } else {
    data::ProjectState& state = module_.project();
    // A path from the browser's temporary files marks the project, and UpdateCommands then keeps
    // Save disabled for it.
    state.from_browser_cache = project->string().find("Temporary Internet Files") != std::string::npos;
    // A project that another program has open ends this one: the message
    // has been shown, and a second window would only wait for nothing.
    if (!commands_.OpenFromCommandLine(*project) && IsProjectHeld(state.program_dir, *project)) return false;
    UpdateCommands();
  }
  // This is also reached when the command-line open failed for a reason other than a held project.
  LoadPanelPosition();
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // When the project's close command refuses, the window stays open and no settings are saved.
  if (module_.project().IsOpen() && !commands_.Close()) {
    event->ignore();
    return;
  }
  // The view checks go into the options before these are saved, so the next start restores them.
  module_.options().view_gongjong = Action("ActionViewGongjong")->isChecked();
  module_.options().view_ilwi_deaga = Action("ActionViewIlwiDeaga")->isChecked();
  SaveSettings(module_.project().program_dir, module_.options());
  SavePanelPosition();
  event->accept();
}

void MainWindow::LoadPanelPosition() {
  // The panel's geometry is kept in this file under the main form's and the panel's object names.
  data::IniFile ini = data::IniFile::Load(module_.project().program_dir / kFormSetFile);
  data::PanelGeometry geometry;
  // A kept position marks the panel as restored, so resizeEvent stops moving it to the default
  // corner.
  if (data::LoadPanelGeometry(ini, "TTavMenu_Form", "PanelGongjongSumDisplay", geometry)) {
    amounts_->setGeometry(geometry.left, geometry.top, geometry.width, geometry.height);
    amounts_restored_ = true;
  }
  // This runs either way, so the default corner is kept within the window too.
  amounts_->KeepWithinWindow();
}

void MainWindow::SavePanelPosition() {
  fs::path file = module_.project().program_dir / kFormSetFile;
  // The file is read first so that its other entries are kept when it is saved.
  data::IniFile ini = data::IniFile::Load(file);
  QRect r = amounts_->geometry();
  data::SavePanelGeometry(ini, "TTavMenu_Form", "PanelGongjongSumDisplay", {r.x(), r.y(), r.width(), r.height()});
  // A position that cannot be kept comes back as the default one.
  (void)ini.Save(file);
}

// --- File commands and their windows -------------------------------------------------

void MainWindow::FileOpen() { (void)commands_.Open(); }
void MainWindow::FileClose() { (void)commands_.Close(); }
void MainWindow::FileSave() { (void)commands_.Save(); }
void MainWindow::FileSaveAs() { (void)commands_.SaveAs(); }

std::optional<fs::path> MainWindow::AskOpenPath() {
  // When the open_dialog hook is set, it answers in place of the dialog, and its answer is
  // returned as it is.
  if (open_dialog) return open_dialog();
  // Each pattern is given in two spellings, so either one matches where name matching is
  // case-sensitive.
  std::optional<QString> chosen = AskOpenFileName(
      this, Utf8("열기"),
      Utf8("입찰내역 파일(*.Tav *.tav Main.Txt MAIN.TXT Gcod11.DBF GCOD11.DBF);;Tavrel용 공사파일(*.Tav *.tav);;"
           "(구)Tavrel용 공사파일(Gcod11.DBF GCOD11.DBF);;텍스트용 공사파일(Main.Txt MAIN.TXT)"));
  if (!chosen) return std::nullopt;
  return fs::path(chosen->toStdString());
}

std::optional<fs::path> MainWindow::AskSavePath(const fs::path& proposed) {
  // The save_dialog hook likewise replaces the dialog and receives the proposed path.
  if (save_dialog) return save_dialog(proposed);
  std::optional<QString> chosen = AskSaveFileName(this, Utf8("다른이름으로 저장"),
                                                  QString::fromStdString(proposed.string()),
                                                  Utf8("Tavrel용 공사파일(*.Tav)"));
  if (!chosen) return std::nullopt;
  return fs::path(chosen->toStdString());
}

bool MainWindow::OpenEstimateWindow() {
  auto* window = new views::ui::EstimateWindow(module_, recalculation_);
  // Connected before the working set opens, so that the first category's
  // record count reaches the status bar too.
  connect(window, &views::ui::EstimateWindow::CategoryAmountsChanged, this, &MainWindow::ShowAmounts);
  // The estimate window feeds the record count and input language panels and clears the hint panel
  // when it is activated.
  connect(window, &views::ui::EstimateWindow::RecordCountText, panels_[0], &QLabel::setText);
  connect(window, &views::ui::EstimateWindow::InputLanguageText, panels_[1], &QLabel::setText);
  connect(window, &views::ui::EstimateWindow::Activated, panels_[2], &QLabel::clear);
  QMdiSubWindow* sub = mdi_->addSubWindow(window);
  // A frameless, maximized sub-window makes the estimate window fill the MDI area like part of the
  // main window.
  sub->setWindowFlags(Qt::FramelessWindowHint);
  sub->showMaximized();
  // On failure the sub-window, which owns the estimate window, is deleted, and estimate_ keeps its
  // old value.
  if (!window->OpenWorkingSet()) {
    delete sub;
    return false;
  }
  estimate_ = window;
  // The new window takes its panes' visibility from the view actions. The amounts panel is then
  // shown or hidden to match and filled.
  window->SetTreeVisible(Action("ActionViewGongjong")->isChecked());
  window->SetAnalysisVisible(Action("ActionViewIlwiDeaga")->isChecked());
  ShowTreeOrAmounts();
  ShowAmounts();
  return true;
}

void MainWindow::CloseEstimateWindow() {
  if (!estimate_) return;
  QWidget* sub = estimate_->parentWidget();
  // estimate_ is cleared before the deletion, so anything that runs during it finds no estimate
  // window.
  estimate_ = nullptr;
  delete sub;  // the window's destruction stores or closes the working set
  // Without an estimate window the panel has nothing to stand in for, so it hides.
  amounts_->hide();
}

data::ProgressTarget* MainWindow::OpenConvertWindow(std::string_view mode) {
  // Only one progress window exists at a time, so any earlier one goes first.
  CloseConvertWindow();
  convert_ = new ConvertProgressWindow(this);
  convert_->SetConvertMode(mode);
  // Show lets the window appear before the caller's work starts. The window is returned as the
  // target of that work's progress calls.
  convert_->Show();
  return convert_;
}

void MainWindow::CloseConvertWindow() { delete convert_; }

void MainWindow::SetCaption(const std::string& caption) { setWindowTitle(FromCore(caption)); }

void MainWindow::UpdateCommands() {
  const data::ProjectState& project = module_.project();
  bool open = project.IsOpen();
  Action("ActionFileClose")->setEnabled(open);
  // A project opened from the browser's temporary files cannot be saved in place. Save As is for
  // .Tav projects only, so a "Main.Txt" or DBF project leaves it disabled.
  Action("ActionFileSave")->setEnabled(open && !project.from_browser_cache);
  Action("ActionFileSaveAs")->setEnabled(open && HasExtension(project.project_path, ".Tav"));
  for (const char* name : {"ActionInfo", "ActionPrintA", "ActionPrintB", "ActionPrintC", "ActionPrintD",
                           "ActionPrintE", "ActionBatchInput", "ActionReCalculation", "ActionViewDefault",
                           "ActionViewGongjong", "ActionViewIlwiDeaga"}) {
    Action(name)->setEnabled(open);
  }
}

void MainWindow::RecalculateAll() {
  std::optional<views::ui::EstimateWindow::Position> position;
  // The estimate window's position is taken before the recalculation and shown again after it, so
  // the user returns to the same place.
  if (estimate_) position = estimate_->CurrentPosition();
  // The command shows its own failures and the amounts it could not store.
  recalculation_.RecalculateAll();
  if (estimate_) estimate_->ShowPosition(*position);
  ShowAmounts();
}

void MainWindow::RememberPosition() {
  kept_position_.reset();
  if (estimate_) kept_position_ = estimate_->CurrentPosition();
}

void MainWindow::RestorePosition() {
  if (estimate_ && kept_position_) estimate_->ShowPosition(*kept_position_);
  // A kept position is used once, so a second RestorePosition only refreshes the amounts.
  kept_position_.reset();
  ShowAmounts();
}

// --- Other commands ----------------------------------------------------------------

void MainWindow::ReCalculation() {
  module_.interaction().SetBusy(true);
  RecalculateAll();
  module_.interaction().SetBusy(false);
}

void MainWindow::ViewDefault() {
  if (!estimate_) return;
  // Both view actions are checked here directly, because setChecked does not emit triggered and so
  // does not run their slots.
  Action("ActionViewGongjong")->setChecked(true);
  Action("ActionViewIlwiDeaga")->setChecked(true);
  estimate_->SetTreeVisible(true);
  estimate_->SetAnalysisVisible(true);
  ShowTreeOrAmounts();
}

void MainWindow::ViewGongjong() {
  // The action flips its own check before it triggers.
  if (!estimate_) return;
  estimate_->SetTreeVisible(Action("ActionViewGongjong")->isChecked());
  ShowTreeOrAmounts();
}

void MainWindow::ViewIlwiDeaga() {
  if (!estimate_) return;
  // Only the tree's visibility affects the amounts panel, so this one does not call
  // ShowTreeOrAmounts.
  estimate_->SetAnalysisVisible(Action("ActionViewIlwiDeaga")->isChecked());
}

void MainWindow::ShowTreeOrAmounts() {
  // The panel stands in for the hidden category tree, and only while an estimate window is open.
  bool show = estimate_ && !Action("ActionViewGongjong")->isChecked();
  amounts_->setVisible(show);
  // Raising it keeps the panel above the MDI area's sub-window.
  if (show) amounts_->raise();
}

void MainWindow::ShowAmounts() {
  // The amounts come from the CST, LABOR and EXPEN fields of EKOG10, in the panel's material,
  // labour, expense order.
  const xbase::Table& categories = module_.Main("EKOG10");
  // An inactive categories table leaves the panel's last figures as they were.
  if (!categories.IsActive()) return;
  amounts_->ShowAmounts(categories.GetFloat("CST"), categories.GetFloat("LABOR"), categories.GetFloat("EXPEN"));
}

void MainWindow::PrintCover() {
  reports::ui::CoverWindow window(module_, this);
  // The cover window runs modally only when it opened.
  if (window.Open()) window.exec();
}

void MainWindow::NotYetAvailable() {
  module_.interaction().ShowMessage(data::Cp949Text("이 기능은 아직 사용할 수 없습니다."), data::Cp949Text("확인"),
                                    data::Icon::kInformation);
}

void MainWindow::ShowInStatusBar(int panel, const QString& text) {
  // Panels outside 0..2 are ignored.
  if (panel >= 0 && panel < 3) panels_[panel]->setText(text);
}

void MainWindow::AnalysisList() {
  if (!module_.project().IsOpen()) return;
  views::ui::AnalysisListWindow window(module_, list_reports_, this);
  // The list window's status texts go to the chosen panel while it runs.
  connect(&window, &views::ui::AnalysisListWindow::StatusPanelText, this, &MainWindow::ShowInStatusBar);
  window.Run();
}

void MainWindow::Summary() {
  if (!module_.project().IsOpen()) return;
  views::ui::SummaryWindow window(module_, list_reports_, this);
  connect(&window, &views::ui::SummaryWindow::StatusPanelText, this, &MainWindow::ShowInStatusBar);
  window.Run();
}

void MainWindow::BatchInput() {
  views::ui::BatchPriceWindow window(module_, recalculation_, this);
  connect(&window, &views::ui::BatchPriceWindow::StatusPanelText, this, &MainWindow::ShowInStatusBar);
  std::optional<views::ui::EstimateWindow::Position> position;
  // The position is taken before the window runs. Each application of prices returns to it and
  // refreshes the amounts.
  if (estimate_) position = estimate_->CurrentPosition();
  connect(&window, &views::ui::BatchPriceWindow::PricesApplied, this, [this, position] {
    if (estimate_ && position) estimate_->ShowPosition(*position);
    ShowAmounts();
  });
  window.Run();
}

void MainWindow::Option() {
  OptionsDialog dialog(module_, this);
  dialog.exec();
}

void MainWindow::Info() {
  ManagementInfoDialog dialog(module_, this);
  // Cancel leaves the project as it was: the estimate window still works in
  // the working directory, so nothing of it is removed or forgotten.
  if (dialog.exec() == QDialog::Accepted && !module_.project().modified) {
    // A change is recorded only when nothing was modified before, so the dialog never clears a
    // flag that is already set.
    module_.project().modified = dialog.changed();
  }
}

void MainWindow::Help() {
  fs::path help = module_.project().program_dir / "입찰내역관리.html";
  if (!platform::ShowHelp(help, "")) {
    // The user can still open the page by hand when told where it is.
    module_.interaction().ShowMessage(data::Cp949Text("도움말을 열 수 없습니다.\r\r") + Utf8ToCp949(help.string()),
                                      data::Cp949Text("확인"), data::Icon::kWarning);
  }
}

void MainWindow::About() {
  QDialog box(this);
  box.setObjectName("AboutBox");
  box.setWindowTitle(Utf8("Tavrel 정보"));
  auto* layout = new QVBoxLayout(&box);
  // The picture leads to the home page.
  auto* picture = new QToolButton(&box);
  picture->setObjectName("AboutPicture");
  picture->setAutoRaise(true);
  picture->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
  picture->setIconSize(QSize(48, 48));
  connect(picture, &QToolButton::clicked, this, &MainWindow::HomePage);
  layout->addWidget(picture, 0, Qt::AlignHCenter);
  layout->addWidget(new QLabel(Utf8("입찰내역관리프로그램"), &box));
  layout->addWidget(new QLabel(Utf8("Tavrel Version 5.0"), &box));
  auto* buttons = new QDialogButtonBox(&box);
  buttons->addButton(Utf8("닫기"), QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  layout->addWidget(buttons);
  box.exec();
}

void MainWindow::HomePage() {
  std::string host;
  if (!module_.project().work_dir.empty()) {
    host = ReadManagementInfo(module_.project().work_dir).Get("홈페이지", "홈페이지");
  }
  if (!host.empty()) {
    (void)platform::OpenWithDesktop("http://" + Cp949ToUtf8(host));
    return;
  }
  // Otherwise the HomePage key of UpDateInfo.INI beside the program is opened as written. When
  // neither gives a page, nothing happens.
  data::IniFile info = data::IniFile::Load(module_.project().program_dir / "UpDateInfo.INI");
  std::string page = info.Read("Info", "HomePage");
  if (!page.empty()) (void)platform::OpenWithDesktop(page);
}

}  // namespace tavrel::app::ui
