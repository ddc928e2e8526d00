// CliInteraction: the interaction port of tavrel-cli — messages go to
// standard error, questions are answered by --yes / --no or else with the
// dialog's default button.
#pragma once

#include <cstdio>
#include <optional>

#include "data/Interaction.h"

namespace tavrel::cli {

class CliInteraction final : public data::Interaction {
 public:
  // `answer_yes`: true for --yes, false for --no, empty for neither.
  // `discard_recovery`: --discard-recovery, the answer to work left unsaved
  // by a program that ended (else it is reported and left alone).
  CliInteraction(std::FILE* err, std::optional<bool> answer_yes, bool discard_recovery = false)
      : err_(err), answer_yes_(answer_yes), discard_recovery_(discard_recovery) {}

  bool discard_recovery() const { return discard_recovery_; }

  void ShowMessage(std::string_view text, std::string_view title, data::Icon icon) override;
  data::Answer Ask(std::string_view text, std::string_view title, data::Icon icon, data::Buttons buttons,
                   data::Answer default_answer) override;
  void SetBusy(bool) override {}

 private:
  void Print(std::string_view text, std::string_view title);

  std::FILE* err_;
  std::optional<bool> answer_yes_;
  bool discard_recovery_;
};

}  // namespace tavrel::cli
