// DirectoryChoiceForm: the folder dialog of setup — a folder tree, the places
// to start from, and the installation folder it proposes.
#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace tavrel::installer::ui {

class DirectoryChoiceForm : public QDialog {
  Q_OBJECT

 public:
  // Starts in `start` (the user's home folder).
  explicit DirectoryChoiceForm(const QString& start, QWidget* parent = nullptr);

  // The folder as the edit shows it: the one chosen in the tree followed by
  // "/Tavrel", or what the user typed.
  QString ChosenPath() const;

 private:
  void FillPlaces(const QString& start);
  void ShowPlace(int index);
  void ShowSelected();

  QLineEdit* path_edit_ = nullptr;
  QTreeView* tree_ = nullptr;
  QFileSystemModel* model_ = nullptr;
  QComboBox* places_ = nullptr;
};

}  // namespace tavrel::installer::ui
