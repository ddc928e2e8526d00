// ReportWindow: the frame every report window shares — the form in use
// shown in a (disabled) selector, the page range, the progress gauge and
// the buttons to set up the form, print and close. A print lays the job out
// whole into the spool file first, with "출력 상태" counting the pages,
// then shows it in the preview or sends it to the printer. Closing
// remembers the form used and deletes the spool file.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>

#include "data/DataModule.h"
#include "reports/PageRecorder.h"
#include "reports/ReportFrame.h"
#include "reports/render/FontResolver.h"
#include "reports/ui/PreviewWindow.h"
#include "reports/ui/PrintSettings.h"

namespace tavrel::reports::ui {

class ReportWindow : public QDialog {
  Q_OBJECT

 public:
  ~ReportWindow() override;

  // Loads the window's forms; false when the window is not to be shown
  // (no project, or its forms are missing — said).
  bool Open();

  // The print button's work.
  void PrintClicked();

  // The setup dialog; tests replace it (nothing: cancelled).
  std::function<std::optional<PrintSettings>(const PrintSettings&)> ask_print_setup;
  // Runs the preview; tests look at it and close it.
  std::function<void(PreviewWindow&)> run_preview;

  ReportFrame& frame() { return frame_; }

 protected:
  // `body` is the report (owned by the derived window, made before this).
  ReportWindow(data::DataModuleTav10& module, ReportBody& body, const char* prefix, QWidget* parent);

  // Where a derived window puts its own controls.
  QVBoxLayout* body_layout() const { return body_layout_; }
  // Checks the report's own entries before anything prints; false when it
  // said why not.
  virtual bool CheckEntries() { return true; }
  // After the forms are loaded (a derived window reads its data here).
  virtual bool Opened() { return true; }

  void done(int result) override;

 private:
  void BuildFrame();
  void ShowForms();
  void MainSetup();
  std::optional<PrintSettings> AskSetup();
  bool LayOut(PageRecorder& pages);

  data::DataModuleTav10& module_;
  ReportFrame frame_;
  const char* prefix_;
  render::FontResolver fonts_;
  PrintSettings settings_;
  QVBoxLayout* body_layout_ = nullptr;
  QComboBox* forms_ = nullptr;
  QLabel* form_name_ = nullptr;
  QSpinBox* first_page_ = nullptr;
  QSpinBox* last_page_ = nullptr;
  QProgressBar* gauge_ = nullptr;
};

}  // namespace tavrel::reports::ui
