// RecordingProgress: a progress target for tests that records what it was
// told.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/Interaction.h"

namespace tavrel::testing {

class RecordingProgress : public data::ProgressTarget {
 public:
  void SetLabel(std::string_view text) override { labels.emplace_back(text); }
  void SetMaximum(int value) override { maximum = value; }
  void SetPosition(int value) override { position = value; }
  void Step() override { ++position; }
  void Show() override { visible = true; }
  void Hide() override { visible = false; }

  std::vector<std::string> labels;  // code page 949
  int maximum = -1;
  int position = -1;
  bool visible = false;
};

}  // namespace tavrel::testing
