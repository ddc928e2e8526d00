/*
 * Copies a project's settings record into ProjectState: code, name and work kind as text, ILDEC as
 * the rounding digit, the two recognized ILCUT texts as 'R' and 'U' with any other as cut 'C', and
 * GUB2 with leading blanks stripped, "." when nothing is left; also names the _USER and
 * _MASTER/_TMP folders.
 */
#include "data/ProjectSettings.h"

#include "data/Interaction.h"

namespace tavrel::data {

void ReadProjectSettings(ProjectState& project, const xbase::Table& gcod11) {
  project.project_code = gcod11.GetText("CODE");
  project.project_name = gcod11.GetText("NAME");
  project.work_kind = gcod11.GetText("JAGUB");
  project.rounding.digits = static_cast<int>(gcod11.GetInteger("ILDEC"));
  std::string cut = gcod11.GetText("ILCUT");
  project.rounding.mode = cut == Cp949Text("반올림") ? 'R' : cut == Cp949Text("올림") ? 'U' : 'C';
  std::string mode(gcod11.GetTextView("GUB2"));
  while (!mode.empty() && mode.front() == ' ') mode.erase(0, 1);
  project.quan_edit_mode = mode.empty() ? "." : mode;
}

std::filesystem::path UserFolder(const std::filesystem::path& program_dir) { return program_dir / "_USER"; }

std::filesystem::path TempFolder(const std::filesystem::path& program_dir) {
  return program_dir / "_MASTER" / "_TMP";
}

}  // namespace tavrel::data
