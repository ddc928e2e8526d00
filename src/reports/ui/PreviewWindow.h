// PreviewWindow: "출력물 화면보기" — the pages of a job read from its spool
// file, shown maximised at 120 %, with page navigation, printing and
// saving as a PDF file.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <filesystem>
#include <functional>
#include <optional>

#include "data/Interaction.h"
#include "reports/PageRecorder.h"
#include "reports/render/FontResolver.h"
#include "reports/ui/PageView.h"
#include "reports/ui/PrintSettings.h"

namespace tavrel::reports::ui {

class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  // `fonts` and `interaction` must outlive the window.
  PreviewWindow(render::FontResolver& fonts, data::Interaction& interaction, PrintSettings settings,
                QWidget* parent = nullptr);

  // Reads the pages of the spool file; false (said) when it cannot be read.
  bool Load(const std::filesystem::path& spool);

  int page_count() const { return static_cast<int>(pages_.pages().size()); }
  // The page shown, 1-based.
  int page() const { return view_->page() + 1; }
  void ShowPage(int page);
  PageView* view() const { return view_; }

  // The file the save button writes; tests replace the dialog.
  std::function<std::optional<std::filesystem::path>()> ask_pdf_path;

  void Print();
  void SaveAsPdf();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildToolBar(QLayout* layout);

  render::FontResolver& fonts_;
  data::Interaction& interaction_;
  PrintSettings settings_;
  PageRecorder pages_;
  PageView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QSpinBox* page_box_ = nullptr;
  QLabel* page_total_ = nullptr;
  QComboBox* zoom_ = nullptr;
};

}  // namespace tavrel::reports::ui
