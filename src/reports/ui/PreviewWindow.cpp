// PreviewWindow: the window reads its pages back from the spool file, so
// what it shows, prints and saves is exactly what was laid out.
#include "reports/ui/PreviewWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "reports/SpoolFile.h"
#include "reports/render/PdfOutput.h"
#include "reports/ui/PrintStatusWindow.h"
#include "reports/ui/PrinterOutput.h"
#include "reports/ui/UiText.h"
#include "xbase/Cp949.h"

namespace tavrel::reports::ui {

namespace {

// Buttons are not auto-default, so pressing Enter in the page spin box does not press a toolbar
// button.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(Utf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

PreviewWindow::PreviewWindow(render::FontResolver& fonts, data::Interaction& interaction, PrintSettings settings,
                             QWidget* parent)
    : QDialog(parent), fonts_(fonts), interaction_(interaction), settings_(std::move(settings)) {
  setObjectName(QStringLiteral("PreviewWindow"));
  setWindowTitle(Utf8("출력물 화면보기"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(780, 550);
  auto* layout = new QVBoxLayout(this);
  BuildToolBar(layout);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("PageScrollArea"));
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  // The view holds a reference to pages_, which stays empty until Load fills it, so until then the
  // view sizes itself as a portrait sheet.
  view_ = new PageView(pages_, fonts_, scroll_);
  scroll_->setWidget(view_);
  layout->addWidget(scroll_, 1);
  // The zoom box's index was set before its signal was connected, so the view's zoom has to be set
  // here to match it.
  view_->SetZoom(120);
  setWindowState(Qt::WindowMaximized);
}

void PreviewWindow::BuildToolBar(QLayout* layout) {
  auto* bar = new QHBoxLayout;
  QPushButton* first = Button(this, "FirstPageButton", "처음");
  QPushButton* prior = Button(this, "PriorPageButton", "이전");
  page_box_ = new QSpinBox(this);
  page_box_->setObjectName(QStringLiteral("PageSpinBox"));
  // The range is 1 to 1 until Load knows the page count.
  page_box_->setRange(1, 1);
  page_total_ = new QLabel(this);
  page_total_->setObjectName(QStringLiteral("PageTotalLabel"));
  QPushButton* next = Button(this, "NextPageButton", "다음");
  QPushButton* last = Button(this, "LastPageButton", "마지막");
  zoom_ = new QComboBox(this);
  zoom_->setObjectName(QStringLiteral("ZoomComboBox"));
  // Each item keeps its percent as item data, which the zoom connection reads back.
  for (int percent : {50, 75, 100, 120, 150, 200, 300}) zoom_->addItem(QStringLiteral("%1 %").arg(percent), percent);
  zoom_->setCurrentIndex(zoom_->findData(120));
  QPushButton* print = Button(this, "PrintButton", "인쇄");
  QPushButton* pdf = Button(this, "SavePdfButton", "PDF로 저장");
  QPushButton* close = Button(this, "CloseButton", "닫기");
  for (QWidget* widget : std::initializer_list<QWidget*>{first, prior, page_box_, page_total_, next, last, zoom_}) {
    bar->addWidget(widget);
  }
  bar->addStretch(1);
  bar->addWidget(print);
  bar->addWidget(pdf);
  bar->addWidget(close);
  layout->addItem(bar);
  connect(first, &QPushButton::clicked, this, [this] { ShowPage(1); });
  // Prior and next go through ShowPage, which ignores any page outside 1 to page_count, so at the
  // first or last page they do nothing.
  connect(prior, &QPushButton::clicked, this, [this] { ShowPage(page() - 1); });
  connect(next, &QPushButton::clicked, this, [this] { ShowPage(page() + 1); });
  connect(last, &QPushButton::clicked, this, [this] { ShowPage(page_count()); });
  // Both typing in the box and ShowPage setting it end up here; ShowPage sets the box only when
  // the value differs, which ends the loop.
  connect(page_box_, &QSpinBox::valueChanged, this, [this](int value) { ShowPage(value); });
  connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { view_->SetZoom(zoom_->currentData().toInt()); });
  connect(print, &QPushButton::clicked, this, &PreviewWindow::Print);
  connect(pdf, &QPushButton::clicked, this, &PreviewWindow::SaveAsPdf);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void PreviewWindow::showEvent(QShowEvent* event) {
  // Without a window manager (or with one that ignores the state) the
  // window still covers the screen.
  if ((windowState() & Qt::WindowMaximized) && screen()) setGeometry(screen()->availableGeometry());
  QDialog::showEvent(event);
}

bool PreviewWindow::Load(const std::filesystem::path& spool) {
  Status status = ReadSpoolFile(spool, pages_);
  if (!status.ok()) {
    interaction_.ShowMessage(Utf8ToCp949(status.message()), data::Cp949Text("확인"), data::Icon::kError);
    return false;
  }
  // The maximum is at least 1 so it is never below the minimum. An empty job shows "/ 0", and
  // ShowPage(1) then does nothing.
  page_box_->setRange(1, std::max(1, page_count()));
  page_total_->setText(QStringLiteral("/ %1").arg(page_count()));
  ShowPage(1);
  return true;
}

void PreviewWindow::ShowPage(int page) {
  // Pages are 1-based here and 0-based in the view.
  if (page < 1 || page > page_count()) return;
  view_->SetPage(page - 1);
  if (page_box_->value() != page) page_box_->setValue(page);
}

void PreviewWindow::Print() {
  PrintStatusWindow status(this);
  status.show();
  // The status label shows each page number as PrintPages reaches it. A failure is reported and
  // the preview stays open.
  Status printed = PrintPages(pages_, *settings_.printer, fonts_, [&](int page) { status.SetPage(page); });
  if (!printed.ok()) {
    interaction_.ShowMessage(data::Cp949Text("인쇄하지 못했습니다.\r\r") + Utf8ToCp949(printed.message()),
                             data::Cp949Text("확인"), data::Icon::kError);
  }
}

void PreviewWindow::SaveAsPdf() {
  std::optional<std::filesystem::path> path;
  // When ask_pdf_path is set, its answer is used as it is, without the suffix added below.
  if (ask_pdf_path) {
    path = ask_pdf_path();
  } else {
    QString chosen = QFileDialog::getSaveFileName(this, Utf8("PDF로 저장"), QString(), Utf8("PDF 파일 (*.pdf)"));
    if (!chosen.isEmpty()) {
      // A name typed without the suffix gets ".pdf", so "estimate" becomes "estimate.pdf"; "A.PDF"
      // is kept as it is, since the check ignores case.
      if (!chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) chosen += QStringLiteral(".pdf");
      path = std::filesystem::path(chosen.toStdString());
    }
  }
  // Cancelling the file dialog gives an empty name, which leaves path empty, so nothing is
  // written.
  if (!path) return;
  Status written = render::WritePdf(pages_, *path, fonts_);
  if (!written.ok()) {
    interaction_.ShowMessage(data::Cp949Text("PDF 파일을 저장하지 못했습니다.\r\r") + Utf8ToCp949(written.message()),
                             data::Cp949Text("확인"), data::Icon::kError);
  }
}

}  // namespace tavrel::reports::ui
