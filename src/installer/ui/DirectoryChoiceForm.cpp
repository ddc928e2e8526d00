// DirectoryChoiceForm: a Linux desktop has no drive letters; the drive list
// offers the home folder, the root and the mounted volumes instead.
#include "installer/ui/DirectoryChoiceForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

#include "installer/FolderChoice.h"

namespace tavrel::installer::ui {

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

DirectoryChoiceForm::DirectoryChoiceForm(const QString& start, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TDirectoryChoiceForm"));
  setWindowTitle(Utf8("폴더 선택"));
  auto* layout = new QGridLayout(this);
  auto* label = new QLabel(Utf8("대상 폴더를 선택하십시요."), this);
  label->setObjectName(QStringLiteral("Label1"));
  path_edit_ = new QLineEdit(this);
  path_edit_->setObjectName(QStringLiteral("DirChoicePathEdit"));
  model_ = new QFileSystemModel(this);
  // Shows folders only, hidden ones included, without "." and "..".
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  // Watches the whole tree from "/", so any place in the drive list can be reached.
  model_->setRootPath(QStringLiteral("/"));
  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("DirectoryListBox1"));
  tree_->setModel(model_);
  // Keeps only the name column.
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->header()->hide();
  tree_->setMinimumSize(320, 260);
  auto* drive_label = new QLabel(Utf8("드라이브:"), this);
  drive_label->setObjectName(QStringLiteral("Label3"));
  places_ = new QComboBox(this);
  places_->setObjectName(QStringLiteral("DriveComboBox1"));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Utf8("확인"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("BitBtn1"));
  QPushButton* cancel = buttons->addButton(Utf8("취소"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("BitBtn2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(label, 0, 0, 1, 2);
  layout->addWidget(path_edit_, 1, 0, 1, 2);
  layout->addWidget(tree_, 2, 0, 1, 2);
  layout->addWidget(drive_label, 3, 0);
  layout->addWidget(places_, 3, 1);
  layout->addWidget(buttons, 4, 0, 1, 2);
  // Filled before currentIndexChanged is connected, so adding items does not call ShowPlace;
  // ShowPlace(0) then shows the first place once.
  FillPlaces(start);
  connect(places_, &QComboBox::currentIndexChanged, this, &DirectoryChoiceForm::ShowPlace);
  // Every move in the tree rewrites the edit through ShowSelected.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &DirectoryChoiceForm::ShowSelected);
  // The model reads folders in the background: the chosen one is brought
  // into view once its parents have been read.
  connect(model_, &QFileSystemModel::directoryLoaded, this,
          [this] { tree_->scrollTo(tree_->currentIndex()); });
  ShowPlace(0);
  tree_->setFocus();
}

void DirectoryChoiceForm::FillPlaces(const QString& start) {
  places_->addItem(start, start);
  // "/" is added as a second place unless the start is already "/".
  if (start != QStringLiteral("/")) places_->addItem(QStringLiteral("/"), QStringLiteral("/"));
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    QString root = volume.rootPath();
    // Only mounts under these three prefixes are offered, and only those that are valid and ready;
    // other mounts are left out.
    bool removable = root.startsWith(QStringLiteral("/media/")) ||
                     root.startsWith(QStringLiteral("/run/media/")) ||
                     root.startsWith(QStringLiteral("/mnt/"));
    // Each item's data holds its path, which ShowPlace and ShowSelected read back.
    if (removable && volume.isValid() && volume.isReady()) places_->addItem(root, root);
  }
}

void DirectoryChoiceForm::ShowPlace(int index) {
  QString place = places_->itemData(index).toString();
  QModelIndex at = model_->index(place);
  tree_->setCurrentIndex(at);
  tree_->expand(at);
  tree_->scrollTo(at);
  // Called directly because setCurrentIndex emits no change when the index stays the same, and the
  // edit must still be refreshed.
  ShowSelected();
}

void DirectoryChoiceForm::ShowSelected() {
  QString selected = model_->filePath(tree_->currentIndex());
  // An index with no path gives an empty string; the current place's path then stands in.
  if (selected.isEmpty()) selected = places_->currentData().toString();
  // The edit is replaced on every selection, so typed text lasts only until the next move in the
  // tree or the drive list.
  path_edit_->setText(QString::fromStdString(ProposedFolder(selected.toStdString())));
}

// Returns whatever the edit holds, typed text included.
QString DirectoryChoiceForm::ChosenPath() const { return path_edit_->text(); }

}  // namespace tavrel::installer::ui
