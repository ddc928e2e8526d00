// RecordingInteraction: an Interaction for tests that records every message
// and question and answers from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "data/Interaction.h"

namespace tavrel::testing {

class RecordingInteraction : public data::Interaction {
 public:
  struct Shown {
    std::string text;  // code page 949, as the core wrote it
    std::string title;
    data::Icon icon;
    bool question;
  };

  // The next questions get these answers, in order; then the default button.
  void ScriptAnswers(std::vector<data::Answer> answers);

  void ShowMessage(std::string_view text, std::string_view title, data::Icon icon) override;
  data::Answer Ask(std::string_view text, std::string_view title, data::Icon icon,
                   data::Buttons buttons, data::Answer default_answer) override;
  void SetBusy(bool busy) override { busy_changes.push_back(busy); }

  // The texts shown, converted to UTF-8 for readable assertions.
  std::vector<std::string> Texts() const;

  std::vector<Shown> shown;
  std::vector<bool> busy_changes;

 private:
  std::deque<data::Answer> answers_;
};

}  // namespace tavrel::testing
