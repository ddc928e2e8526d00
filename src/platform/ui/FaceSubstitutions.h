// FaceSubstitutions: the face map handed to Qt, so that a font asked for by
// a Windows face name ("굴림체", "Batang", ...) is drawn with an installed
// Korean family. Qt Gui only: the desktop program and the PDF renderer both
// install it before they draw any text.
#pragma once

namespace tavrel::platform::ui {

// Registers every face of the face map as a font substitution with its Linux
// families in order of preference. Needs a QGuiApplication; safe to call
// again.
void InstallFaceSubstitutions();

}  // namespace tavrel::platform::ui
