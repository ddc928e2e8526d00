// RecordingInteraction: a script of answers, and a log of what was shown.
#include "support/RecordingInteraction.h"

#include "xbase/Cp949.h"

namespace tavrel::testing {

void RecordingInteraction::ScriptAnswers(std::vector<data::Answer> answers) {
  // Answers are appended rather than replacing earlier ones, so answers scripted in several calls
  // are used in the order given.
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void RecordingInteraction::ShowMessage(std::string_view text, std::string_view title, data::Icon icon) {
  shown.push_back({std::string(text), std::string(title), icon, false});
}

// Every question is recorded before it is answered, and the buttons are ignored. With one scripted
// answer and two questions, the first question gets the script's answer and the second gets
// default_answer.
data::Answer RecordingInteraction::Ask(std::string_view text, std::string_view title, data::Icon icon,
                                       data::Buttons, data::Answer default_answer) {
  shown.push_back({std::string(text), std::string(title), icon, true});
  if (answers_.empty()) return default_answer;
  data::Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

// Only the texts are converted; titles and icons stay in `shown` in code page 949.
std::vector<std::string> RecordingInteraction::Texts() const {
  std::vector<std::string> texts;
  for (const Shown& s : shown) texts.push_back(Cp949ToUtf8(s.text));
  return texts;
}

}  // namespace tavrel::testing
