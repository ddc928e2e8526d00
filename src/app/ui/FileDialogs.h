// FileDialogs: the program's open and save dialogs. They are Qt's own rather
// than the desktop's, so that they speak Korean with the rest of the program
// whatever language the desktop speaks, and they show the files' dates in
// Korean form (Qt's file model would take the machine's locale for them).
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tavrel::app::ui {

// The file the user chose to open, or nothing when the dialog was cancelled.
std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QString& filter);
// The file name the user chose to save under, starting from `proposed`, or
// nothing when the dialog was cancelled.
std::optional<QString> AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed,
                                       const QString& filter);

}  // namespace tavrel::app::ui
