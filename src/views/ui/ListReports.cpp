/*
 * Shows a fixed information message with one button for print commands that have no report yet.
 */
#include "views/ui/ListReports.h"

namespace tavrel::views::ui {

void ShowReportNotAvailable(data::Interaction& interaction) {
  interaction.ShowMessage(data::Cp949Text("이 기능은 아직 사용할 수 없습니다."), data::Cp949Text("확인"),
                          data::Icon::kInformation);
}

}  // namespace tavrel::views::ui
