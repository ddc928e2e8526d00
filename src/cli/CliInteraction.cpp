// CliInteraction: code page 949 texts become UTF-8 lines; the "\r" line breaks
// of the messages become newlines.
#include "cli/CliInteraction.h"

#include <string>

#include "xbase/Cp949.h"

namespace tavrel::cli {

// Converts the text and title from code page 949 to UTF-8 and turns every carriage return into a
// newline, so a message of several lines reaches standard error as several lines under one
// heading.
void CliInteraction::Print(std::string_view text, std::string_view title) {
  std::string line = Cp949ToUtf8(text);
  for (char& c : line) {
    if (c == '\r') c = '\n';
  }
  // An empty title leaves the bare program name, so the line reads "tavrel-cli: text"; a title T
  // gives "tavrel-cli: T: text".
  std::string heading = title.empty() ? "tavrel-cli" : "tavrel-cli: " + Cp949ToUtf8(title);
  std::fprintf(err_, "%s: %s\n", heading.c_str(), line.c_str());
}

void CliInteraction::ShowMessage(std::string_view text, std::string_view title, data::Icon) {
  Print(text, title);
}

data::Answer CliInteraction::Ask(std::string_view text, std::string_view title, data::Icon,
                                 data::Buttons buttons, data::Answer default_answer) {
  Print(text, title);
  data::Answer answer = default_answer;
  // With neither --yes nor --no the dialog's default answer is returned unchanged.
  if (answer_yes_.has_value()) {
    // Yes/no dialogs get Yes or No; any other button set gets Ok for --yes and Cancel for --no.
    bool yes_no = buttons == data::Buttons::kYesNo || buttons == data::Buttons::kYesNoCancel;
    if (yes_no) answer = *answer_yes_ ? data::Answer::kYes : data::Answer::kNo;
    else answer = *answer_yes_ ? data::Answer::kOk : data::Answer::kCancel;
  }
  // Every answer other than yes, no or ok is echoed as "cancel".
  const char* word = answer == data::Answer::kYes ? "yes" : answer == data::Answer::kNo ? "no"
                     : answer == data::Answer::kOk ? "ok" : "cancel";
  std::fprintf(err_, "tavrel-cli: answered %s\n", word);
  return answer;
}

}  // namespace tavrel::cli
