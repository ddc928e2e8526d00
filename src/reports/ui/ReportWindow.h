// ReportWindow: the frame every report window shares — the form in use
// shown in a (disabled) selector, the page range, the progress gauge and
// the buttons to set up the form, print and close. A print lays the job out
// whole into the spool file first, with "출력 상태" counting the pages,
// then shows it in the preview or sends it to the printer. Closing
// remembers the form used and deletes the spool file.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>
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
  // "엑셀로 저장": the whole report's rows written as a spreadsheet.
  void SaveSpreadsheetClicked();

  // The setup dialog; tests replace it (nothing: cancelled).
  std::function<std::optional<PrintSettings>(const PrintSettings&)> ask_print_setup;
  // Runs the preview; tests look at it and close it.
  std::function<void(PreviewWindow&)> run_preview;
  // Where the spreadsheet goes (nothing: cancelled); tests replace the
  // file dialog.
  std::function<std::optional<std::filesystem::path>()> ask_xlsx_path;

  ReportFrame& frame() { return frame_; }

 protected:
  // `body` is the report (owned by the derived window, made after this, so
  // only stored here). `second_prefix` gives the window a second form slot
  // (the bill of quantities' summary sheets) with a selector of its own.
  ReportWindow(data::DataModuleTav10& module, ReportBody& body, const char* prefix, QWidget* parent,
               const char* second_prefix = nullptr);

  data::DataModuleTav10& module() { return module_; }
  // The label naming the second slot's form (null without one).
  QLabel* second_form_name() const { return second_form_name_; }

  // Gives the window its "엑셀로 저장" button; `sheet_name` (UTF-8) names
  // the spreadsheet's sheet.
  void OfferSpreadsheet(const char* sheet_name);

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
  void ShowForms(int slot, QComboBox* forms, QLabel* name);
  void MainSetup();
  std::optional<PrintSettings> AskSetup();
  bool LayOut(PageRecorder& pages);

  data::DataModuleTav10& module_;
  ReportFrame frame_;
  const char* prefix_;
  const char* second_prefix_;
  render::FontResolver fonts_;
  PrintSettings settings_;
  QVBoxLayout* body_layout_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  const char* sheet_name_ = nullptr;
  QComboBox* forms_ = nullptr;
  QLabel* form_name_ = nullptr;
  QComboBox* second_forms_ = nullptr;
  QLabel* second_form_name_ = nullptr;
  QSpinBox* first_page_ = nullptr;
  QSpinBox* last_page_ = nullptr;
  QProgressBar* gauge_ = nullptr;
};

}  // namespace tavrel::reports::ui
