#include "platform/ui/FaceSubstitutions.h"

#include <QFont>
#include <QStringList>

#include "platform/FaceMap.h"

namespace tavrel::platform::ui {

void InstallFaceSubstitutions() {
  for (const std::string& face : MappedFaces()) {
    QString name = QString::fromStdString(face);
    // Substitutions add up; a second call must not list each family twice.
    QFont::removeSubstitutions(name);
    QStringList families;
    for (const std::string& family : LinuxFamiliesFor(face)) families << QString::fromStdString(family);
    QFont::insertSubstitutions(name, families);
  }
}

}  // namespace tavrel::platform::ui
