// ReportWindow: the job is laid out before it is shown, so a report that
// stops (a form that cannot be loaded, an amount that cannot be printed)
// never leaves half a document in the preview or on the printer.
#include "reports/ui/ReportWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "reports/SpoolFile.h"
#include "reports/render/QtTextMeasure.h"
#include "reports/ui/FormSetupDialog.h"
#include "reports/ui/PrintSetupDialog.h"
#include "reports/ui/PrintStatusWindow.h"
#include "reports/ui/PrinterOutput.h"
#include "reports/ui/UiText.h"
#include "xbase/Cp949.h"

namespace tavrel::reports::ui {

namespace {

// The gauge of the window as the progress target the report moves.
class GaugeProgress final : public data::ProgressTarget {
 public:
  // Only the maximum and the position reach the bar; label, show and hide do nothing.
  explicit GaugeProgress(QProgressBar& bar) : bar_(bar) {}
  void SetLabel(std::string_view) override {}
  // The maximum is at least 1, so a report that announces 0 steps does not put the bar into its
  // busy state.
  void SetMaximum(int maximum) override { bar_.setMaximum(std::max(1, maximum)); }
  void SetPosition(int position) override { bar_.setValue(position); }
  // Step stops at the maximum, so extra steps leave the bar full.
  void Step() override { bar_.setValue(std::min(bar_.maximum(), bar_.value() + 1)); }
  void Show() override {}
  void Hide() override {}

 private:
  QProgressBar& bar_;
};

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(Utf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

ReportWindow::ReportWindow(data::DataModuleTav10& module, ReportBody& body, const char* prefix, QWidget* parent)
    : QDialog(parent), module_(module), frame_(module, body), prefix_(prefix) {
  BuildFrame();
}

// Close runs here as well as in done, so a window destroyed without being closed still gets its
// closing work; when both happen, Close runs twice.
ReportWindow::~ReportWindow() { frame_.Close(); }

void ReportWindow::BuildFrame() {
  auto* layout = new QVBoxLayout(this);
  auto* form_row = new QHBoxLayout;
  forms_ = new QComboBox(this);
  forms_->setObjectName(QStringLiteral("DBLookupComboBoxFormName"));
  // Disabled: the box only shows which form is in use.
  forms_->setEnabled(false);
  form_name_ = new QLabel(this);
  form_name_->setObjectName(QStringLiteral("LabelDisplayName"));
  form_row->addWidget(new QLabel(Utf8("출력양식"), this));
  form_row->addWidget(forms_);
  form_row->addWidget(form_name_, 1);
  layout->addLayout(form_row);
  // Subclasses add their own widgets to this layout, which sits between the form row and the page
  // range.
  body_layout_ = new QVBoxLayout;
  layout->addLayout(body_layout_);
  layout->addStretch(1);

  auto* range = new QHBoxLayout;
  first_page_ = new QSpinBox(this);
  first_page_->setObjectName(QStringLiteral("SpinEditPrintPageFirst"));
  last_page_ = new QSpinBox(this);
  last_page_->setObjectName(QStringLiteral("SpinEditPrintPageLast"));
  // The default range of 1 to 9999 prints every page.
  for (QSpinBox* box : {first_page_, last_page_}) box->setRange(1, 9999);
  first_page_->setValue(1);
  last_page_->setValue(9999);
  range->addWidget(new QLabel(Utf8("출력 페이지"), this));
  range->addWidget(first_page_);
  range->addWidget(new QLabel(QStringLiteral("~"), this));
  range->addWidget(last_page_);
  range->addStretch(1);
  layout->addLayout(range);
  gauge_ = new QProgressBar(this);
  gauge_->setObjectName(QStringLiteral("GaugeCount"));
  gauge_->setRange(0, 1);
  gauge_->setValue(0);
  layout->addWidget(gauge_);

  auto* buttons = new QHBoxLayout;
  QPushButton* setup = Button(this, "MainSetupButton", "양식 설정");
  QPushButton* print = Button(this, "PrintOkButton", "출력");
  QPushButton* close = Button(this, "CloseButton", "닫기");
  print->setDefault(true);
  buttons->addWidget(setup);
  buttons->addStretch(1);
  buttons->addWidget(print);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(setup, &QPushButton::clicked, this, &ReportWindow::MainSetup);
  connect(print, &QPushButton::clicked, this, &ReportWindow::PrintClicked);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool ReportWindow::Open() {
  // A false from the frame or from the subclass's Opened stops here, before the forms are listed;
  // the caller must not use the window then.
  if (!frame_.Open(prefix_) || !Opened()) return false;
  ShowForms();
  // The button is found by the object name given to it in BuildFrame.
  findChild<QPushButton*>(QStringLiteral("PrintOkButton"))->setFocus();
  return true;
}

void ReportWindow::ShowForms() {
  FormLoader& loader = frame_.loader();
  // Slot 1 is chosen first so the listed setup is that slot's form. A form number missing from the
  // list leaves the box with no selection.
  loader.UseSlot(1);
  FormSetup in_use = loader.Setup();
  forms_->clear();
  for (const FormChoice& form : loader.Forms()) {
    forms_->addItem(FromCore(form.form_no + "  " + form.form_name), FromCore(form.form_no));
  }
  forms_->setCurrentIndex(forms_->findData(FromCore(in_use.form_no)));
  form_name_->setText(FromCore(in_use.form_name));
}

void ReportWindow::MainSetup() {
  FormSetupDialog dialog(frame_.loader(), this);
  dialog.exec();
}

std::optional<PrintSettings> ReportWindow::AskSetup() {
  // When this hook is set, it replaces the dialog and its answer is used as it is.
  if (ask_print_setup) return ask_print_setup(settings_);
  PrintSetupDialog dialog(settings_, this);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The dialog writes into a copy, so settings_ changes only when PrintClicked takes the answer.
  PrintSettings chosen = settings_;
  dialog.Apply(chosen);
  return chosen;
}

void ReportWindow::PrintClicked() {
  // Entries and the item table are checked before the setup dialog, so a bad entry never leads to
  // choosing a printer.
  if (!CheckEntries() || !frame_.CheckItemTable()) return;
  std::optional<PrintSettings> chosen = AskSetup();
  if (!chosen) return;
  settings_ = *chosen;
  frame_.first_page = first_page_->value();
  // A last page below the first is raised to it; for example, 5 to 3 prints page 5 only.
  frame_.last_page = std::max(first_page_->value(), last_page_->value());
  PageRecorder pages;
  // When layout fails, nothing is spooled, printed or previewed.
  if (!LayOut(pages)) return;
  data::Interaction& interaction = module_.interaction();
  if (pages.pages().empty()) {
    interaction.ShowMessage(data::Cp949Text("출력할 페이지가 없습니다."), data::Cp949Text("확인"),
                            data::Icon::kInformation);
    return;
  }
  // The spool file is written even for direct printing; the preview reads its pages back from this
  // file, not from pages.
  Status spooled = WriteSpoolFile(pages, frame_.spool_path());
  if (!spooled.ok()) {
    interaction.ShowMessage(data::Cp949Text("출력 파일을 만들지 못했습니다.\r\r") + Utf8ToCp949(spooled.message()),
                            data::Cp949Text("확인"), data::Icon::kError);
    return;
  }
  if (!settings_.preview) {
    PrintStatusWindow status(this);
    status.show();
    // Direct printing uses the in-memory pages and returns without opening the preview.
    Status printed = PrintPages(pages, *settings_.printer, fonts_, [&](int page) { status.SetPage(page); });
    if (!printed.ok()) {
      interaction.ShowMessage(data::Cp949Text("인쇄하지 못했습니다.\r\r") + Utf8ToCp949(printed.message()),
                              data::Cp949Text("확인"), data::Icon::kError);
    }
    return;
  }
  PreviewWindow preview(fonts_, interaction, settings_, this);
  if (!preview.Load(frame_.spool_path())) return;
  // When run_preview is set, it receives the loaded preview in place of exec.
  if (run_preview) {
    run_preview(preview);
  } else {
    preview.exec();
  }
}

bool ReportWindow::LayOut(PageRecorder& pages) {
  PrintStatusWindow status(this);
  status.show();
  GaugeProgress gauge(*gauge_);
  // The gauge and the listener refer to locals of this call, so both are cleared after Run and the
  // frame keeps no pointer to them.
  frame_.gauge = &gauge;
  frame_.page_listener = [&status](int page) { status.SetPage(page); };
  render::QtTextMeasure measure(fonts_);
  // The busy state covers only Run.
  module_.interaction().SetBusy(true);
  bool printed = frame_.Run(pages, measure);
  module_.interaction().SetBusy(false);
  frame_.gauge = nullptr;
  frame_.page_listener = nullptr;
  return printed;
}

void ReportWindow::done(int result) {
  // Closing, however it happens: the forms used are remembered and the
  // spool file goes.
  frame_.Close();
  QDialog::done(result);
}

}  // namespace tavrel::reports::ui
