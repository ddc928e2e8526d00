// ProgramIcon: the pictures of the program and of its project files, drawn
// rather than shipped, so the windows and the installed icons are one design.
#pragma once

#include <QImage>

namespace tavrel::platform::ui {

// The program's icon, `size` pixels square, on a transparent ground: a priced
// sheet (a grid with a column of amounts) over a blue tile, with a won coin.
QImage DrawProgramIcon(int size);

// The icon of a project file (.tav): a page with a folded corner carrying the
// program's sheet.
QImage DrawDocumentIcon(int size);

}  // namespace tavrel::platform::ui
