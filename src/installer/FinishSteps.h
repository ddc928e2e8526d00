// FinishSteps: what "완료" does before the program is started — the
// desktop launcher, the menu folder, the project file type and the removal
// entry, as the last page's check boxes ask.
#pragma once

#include <filesystem>

#include "data/Interaction.h"
#include "platform/DesktopIntegration.h"

namespace tavrel::installer {

struct FinishChoices {
  bool desktop_icon = true;  // "바탕화면에 아이콘 넣기"
  bool menu_group = true;    // "작업그룹 만들기"
  bool launch = true;        // "바로 실행하기" (started by the window)
};

// In this order: the launcher on the desktop when asked (a failure is
// passed over); the menu folder when asked ("프로그램 그룹 생성 Error!" when
// it cannot be made); always the project file type (failures passed over)
// and the removal entry "입찰내역관리 제거".
void RunFinishSteps(const FinishChoices& choices, const platform::XdgPlaces& places,
                    const std::filesystem::path& installation_dir, data::Interaction& interaction);

}  // namespace tavrel::installer
