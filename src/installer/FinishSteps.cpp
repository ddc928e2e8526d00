/*
 * Runs the installer's closing steps from the user's choices; only a menu folder that cannot be
 * made is reported, every other step's result is discarded, and `launch` is not read here.
 */
#include "installer/FinishSteps.h"

namespace tavrel::installer {

void RunFinishSteps(const FinishChoices& choices, const platform::XdgPlaces& places,
                    const std::filesystem::path& installation_dir, data::Interaction& interaction) {
  if (choices.desktop_icon) (void)platform::WriteDesktopShortcut(places, installation_dir);
  if (choices.menu_group && !platform::WriteMenuFolder(places, installation_dir).ok()) {
    interaction.ShowMessage(data::Cp949Text("프로그램 그룹 생성 Error!"), "", data::Icon::kError);
  }
  (void)platform::RegisterProjectType(places, installation_dir);
  (void)platform::WriteUninstallEntry(places, installation_dir);
}

}  // namespace tavrel::installer
