// ReportingInteraction: the interaction port of the benchmarks and their
// tools — nothing should be shown while they run, so whatever is shown goes
// to standard error and is counted, and questions get their default answer.
#pragma once

#include <cstdio>
#include <string>

#include "data/Interaction.h"
#include "xbase/Cp949.h"

namespace tavrel::bench {

class ReportingInteraction final : public data::Interaction {
 public:
  void ShowMessage(std::string_view text, std::string_view title, data::Icon) override {
    ++shown_;
    std::fprintf(stderr, "shown: %s: %s\n", Cp949ToUtf8(title).c_str(), Cp949ToUtf8(text).c_str());
  }
  data::Answer Ask(std::string_view text, std::string_view title, data::Icon icon, data::Buttons,
                   data::Answer default_answer) override {
    ShowMessage(text, title, icon);
    return default_answer;
  }
  void SetBusy(bool) override {}

  int shown() const { return shown_; }

 private:
  int shown_ = 0;
};

}  // namespace tavrel::bench
