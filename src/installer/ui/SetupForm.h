// SetupForm: the setup wizard "설치하기" — five pages from the welcome to the
// completed installation, its buttons driven by WizardFlow.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

#include "data/Interaction.h"
#include "installer/WizardFlow.h"
#include "platform/DesktopIntegration.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace tavrel::installer::ui {

class SetupForm : public QWidget {
  Q_OBJECT

 public:
  // Starts the program it installed, in its folder; false when it could not.
  using Launcher = std::function<bool(const QString& program, const QString& directory)>;

  // `source_dir` holds Setting.ZIP and the archive library;
  // `installation_dir` is the folder proposed first. Messages and
  // questions go to `interaction`; desktop entries into `places`.
  SetupForm(data::Interaction& interaction, std::filesystem::path source_dir,
            QString installation_dir, platform::XdgPlaces places, QWidget* parent = nullptr);

  // Replaces the way the installed program is started (tests).
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
  // Replaces the way the free space of the installation folder is found
  // (tests); FreeBytesFor by default.
  using FreeSpaceProbe = std::function<std::optional<uint64_t>(const std::filesystem::path&)>;
  void SetFreeSpaceProbe(FreeSpaceProbe probe) { free_space_ = std::move(probe); }

  // The checks of an activation: free space where the folder is. Too little
  // shows "하드디스크가 최소 15MByte이상…" titled "용량" and closes the window.
  void Activate();

  QString InstallationDir() const;
  const WizardFlow& flow() const { return flow_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* MakeWelcome();
  QWidget* MakeLocation();
  QWidget* MakeCopying();
  QWidget* MakeProgress();
  QWidget* MakeCompleted();
  QWidget* MakeBand(const char* title, const char* hint);
  QWidget* MakeButtons();
  QLabel* AddLabel(QWidget* page, const char* text, bool bold = false);

  void NextClicked();
  void BackClicked();
  void CancelClicked();
  void BrowseClicked();
  void ShowFlow();
  void FillSummary();
  void Install();
  void Finish();

  data::Interaction& interaction_;
  std::filesystem::path source_dir_;
  platform::XdgPlaces places_;
  Launcher launcher_;
  FreeSpaceProbe free_space_;
  WizardFlow flow_;
  uint64_t free_bytes_ = 0;
  bool activated_ = false;
  bool closing_ = false;

  QStackedWidget* notebook_ = nullptr;
  QLabel* program_dir_label_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QLabel* progress_label_ = nullptr;
  QProgressBar* gauge_ = nullptr;
  QLabel* destination_label_ = nullptr;
  QCheckBox* check_icon_ = nullptr;
  QCheckBox* check_group_ = nullptr;
  QCheckBox* check_launch_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace tavrel::installer::ui
