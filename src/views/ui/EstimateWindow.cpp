#include "views/ui/EstimateWindow.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/ProjectFiles.h"

namespace tavrel::views::ui {

struct EstimateWindow::Parts {
  QLabel* heading = nullptr;
};

EstimateWindow::EstimateWindow(data::DataModuleTav10& module, calc::Recalculation& recalculation,
                               QWidget* parent)
    : QWidget(parent), parts_(new Parts), module_(module), recalculation_(recalculation) {
  setObjectName("TTav10_00Form");
  auto* layout = new QVBoxLayout(this);
  parts_->heading = new QLabel(this);
  layout->addWidget(parts_->heading);
}

EstimateWindow::~EstimateWindow() {
  (void)app::CloseWorkingSet(module_);
  delete parts_;
}

bool EstimateWindow::OpenWorkingSet() { return app::OpenWorkingSet(module_); }

void EstimateWindow::SetTreeVisible(bool) {}
void EstimateWindow::SetAnalysisVisible(bool) {}
bool EstimateWindow::IsTreeVisible() const { return true; }
void EstimateWindow::RefreshViews() {}

}  // namespace tavrel::views::ui
