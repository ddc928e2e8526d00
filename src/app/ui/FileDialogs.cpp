/*
 * Runs Qt's non-native file dialogs modally, either to open an existing file or to name a file to
 * save. Both go through Ask, which swaps in a proxy model that writes the date column in the
 * default locale. A cancel or an empty selection gives nothing.
 */
#include "app/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace tavrel::app::ui {

namespace {

constexpr int kDateColumn = 3;  // QFileSystemModel: name, size, type, date modified

// The file model's dates written by the program's locale.
class LocalDates final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (files && role == Qt::DisplayRole && index.column() == kDateColumn) {
      return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
  }
};

std::optional<QString> Ask(QFileDialog& dialog) {
  // This option is set first because a proxy model works only with the non-native dialog. The
  // proxy is owned by the dialog and is freed with it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new LocalDates(&dialog));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace

std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QString& filter) {
  QFileDialog dialog(parent, title, QString(), filter);
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Only a single file that already exists can be accepted.
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Ask(dialog);
}

std::optional<QString> AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed,
                                       const QString& filter) {
  QFileDialog dialog(parent, title, proposed, filter);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Any name, new or existing, can be accepted.
  dialog.setFileMode(QFileDialog::AnyFile);
  return Ask(dialog);
}

}  // namespace tavrel::app::ui
