// Tests of the command line's answers to the program's questions.
#include "cli/CliInteraction.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "xbase/Cp949.h"

namespace tavrel::cli {
namespace {

// Captured runs `use` against a CliInteraction that writes to an in-memory stream, and returns all
// that was written. The stream is closed before `text` and `size` are read because open_memstream
// updates them only on flush or close. The buffer is released with free, as open_memstream
// requires.
std::string Captured(const std::function<void(CliInteraction&)>& use, std::optional<bool> yes) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* err = open_memstream(&text, &size);
  CliInteraction interaction(err, yes);
  use(interaction);
  std::fclose(err);
  std::string out(text, size);
  std::free(text);
  return out;
}

TEST(CliInteraction, AnswersFromTheCommandLineOrWithTheDefault) {
  const std::string question = Utf8ToCp949("변경된 내용을 저장 하시겠습니까?");
  // Three cases: the answer is forced to yes, forced to no, or not given. With no answer the
  // expected kNo is the default passed to Ask.
  for (auto [yes, expected] : {std::pair{std::optional<bool>(true), data::Answer::kYes},
                               std::pair{std::optional<bool>(false), data::Answer::kNo},
                               std::pair{std::optional<bool>(), data::Answer::kNo}}) {
    data::Answer answer = data::Answer::kCancel;
    std::string err = Captured(
        [&](CliInteraction& i) {
          answer = i.Ask(question, Utf8ToCp949("저장"), data::Icon::kConfirmation, data::Buttons::kYesNo,
                         data::Answer::kNo);
        },
        yes);
    EXPECT_EQ(answer, expected);
    // The question is passed in as CP949 but is searched for as UTF-8, so the prompt on the error
    // stream is expected in UTF-8.
    EXPECT_NE(err.find("변경된 내용을 저장 하시겠습니까?"), std::string::npos) << err;
  }
  std::string err = Captured(
      [](CliInteraction& i) { i.ShowMessage("File Open Error\r\r( A.DBF )", "", data::Icon::kConfirmation); },
      std::nullopt);
  // Each carriage return in the message is expected as a newline, and the line starts with the
  // program name.
  EXPECT_EQ(err, "tavrel-cli: File Open Error\n\n( A.DBF )\n");
}

}  // namespace
}  // namespace tavrel::cli
