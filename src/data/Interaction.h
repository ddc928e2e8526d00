// Interaction: the one port through which the core speaks to the user —
// messages, questions, the busy cursor and a progress display. The desktop
// program shows dialogs, tavrel-cli writes to standard error, tests record.
#pragma once

#include <string>
#include <string_view>

namespace tavrel::data {

enum class Icon { kInformation, kConfirmation, kWarning, kError };
enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class Answer { kOk, kCancel, kYes, kNo };

// Where long work shows its progress (a label and a bar). Texts are code page
// 949.
class ProgressTarget {
 public:
  virtual ~ProgressTarget() = default;
  virtual void SetLabel(std::string_view text) = 0;
  virtual void SetMaximum(int maximum) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void Step() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

class Interaction {
 public:
  virtual ~Interaction() = default;
  // Shows `text` (code page 949; "\r" breaks a line) under `title`.
  virtual void ShowMessage(std::string_view text, std::string_view title, Icon icon) = 0;
  // Asks and returns the answer; `default_answer` is the focused button.
  virtual Answer Ask(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
                     Answer default_answer) = 0;
  // The hourglass while long work runs.
  virtual void SetBusy(bool busy) = 0;
};

// A ProgressTarget that shows nothing.
class SilentProgress final : public ProgressTarget {
 public:
  void SetLabel(std::string_view) override {}
  void SetMaximum(int) override {}
  void SetPosition(int) override {}
  void Step() override {}
  void Show() override {}
  void Hide() override {}
};

// Turns a UTF-8 literal of the source into the code page 949 text the core
// holds.
std::string Cp949Text(std::string_view utf8);

}  // namespace tavrel::data
