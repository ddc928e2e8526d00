// tavrel-cli: the batch front end on the core libraries.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliInteraction.h"
#include "cli/DbfCommand.h"
#include "cli/PrintCommand.h"
#include "cli/ProjectCommands.h"
#include "cli/RecalcCommands.h"
#include "cli/SentenceCommand.h"
#include "sentence/ExpressionEvaluator.h"

namespace {

// Prints the command summary to `err` and returns 2. Every argument error in main returns this
// value directly as its exit status.
int Usage(std::FILE* err) {
  std::fprintf(err,
               "usage: tavrel-cli [--home DIR] [--yes|--no] [--discard-recovery] COMMAND ...\n"
               "commands:\n"
               "  dbf FILE [--order TAG [--seek KEY]]\n"
               "              every visible record of a table as JSON Lines, in record or tag\n"
               "              order; with --seek, the records whose key begins with KEY\n"
               "  dbf FILE --index NAME=EXPR [NAME=EXPR ...]\n"
               "              creates or replaces index tags of the table\n"
               "  dbf FILE --check\n"
               "              compares every index tag with the records; {\"problems\": [...]}\n"
               "  info PROJECT\n"
               "              the project's code, name, work kind, form and table sizes as JSON\n"
               "  dump PROJECT TABLE [--order TAG] [--calc]\n"
               "              a working table of the project as JSON Lines; --calc adds the\n"
               "              calculated fields\n"
               "  recalc PROJECT [--save]\n"
               "              recalculates the project; its categories' amounts as JSON Lines\n"
               "  apply-prices PROJECT PRICES.csv [--save]\n"
               "              rebuilds the material list, takes its prices from the CSV\n"
               "              (CODE,CST,LABOR,EXPEN), applies them and recalculates\n"
               "  export-text PROJECT OUTDIR\n"
               "              writes the project as a text project (MAIN.TXT ...) into OUTDIR\n"
               "  convert SRC DEST\n"
               "              recalculates project SRC and saves it as DEST: a .Tav archive,\n"
               "              a legacy GCOD11.DBF or a directory for a text project\n"
               "  eval EXPR   the value of an arithmetic text (an empty line when rejected)\n"
               "  sentence FILE [--project PROJECT]\n"
               "              runs a calculation sentence (UTF-8) and prints its prices and\n"
               "              errors as JSON; code references are priced from PROJECT\n"
               "  print PROJECT REPORT --pdf OUT.pdf [--form N] [--pages A-B] [options]\n"
               "              prints a report of the project to a PDF file, as the desktop\n"
               "              program prints it; REPORT is cover, bill, category-summary,\n"
               "              analysis-list, analysis-detail or overall-summary, and the\n"
               "              options are the report window's choices (tavrel-cli print\n"
               "              lists them)\n");
  return 2;
}

}  // namespace

// Global options are read in any order and any number of times, up to the first word that is none
// of them. That word is the command, the words after it go to its runner, and the runner's return
// value becomes the exit status.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<bool> answer;
  bool discard_recovery = false;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A trailing "--home" with no directory after it is a usage error. The directory is set as
    // TAVREL_HOME in the environment before any command runs, replacing any earlier value (third
    // argument 1).
    if (arg == "--home") {
      if (i + 1 >= args.size()) return Usage(stderr);
      setenv("TAVREL_HOME", args[++i].c_str(), 1);
    } else if (arg == "--yes" || arg == "--no") {
      // The last of "--yes" and "--no" wins. With neither, `answer` stays empty.
      answer = arg == "--yes";
    } else if (arg == "--discard-recovery") {
      discard_recovery = true;
    } else {
      // Any other word ends the options, including an unknown option such as "--foo". That word
      // becomes the command and is then reported as unknown.
      break;
    }
  }
  // Only options and no command, e.g. `tavrel-cli --yes`, is a usage error.
  if (i >= args.size()) return Usage(stderr);
  std::string command = args[i];
  // For `tavrel-cli --no recalc P --save`, i is 1, the command is "recalc" and rest is {"P",
  // "--save"}.
  std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
  // One interaction serves every command. It carries the answer to questions, the recovery choice
  // and stderr for its output.
  tavrel::cli::CliInteraction interaction(stderr, answer, discard_recovery);
  // dbf works on a table file alone and is the only command not given the interaction.
  if (command == "dbf") return tavrel::cli::RunDbfCommand(rest, stdout, stderr);
  if (command == "info") return tavrel::cli::RunInfoCommand(rest, interaction, stdout, stderr);
  if (command == "dump") return tavrel::cli::RunDumpCommand(rest, interaction, stdout, stderr);
  if (command == "recalc") return tavrel::cli::RunRecalcCommand(rest, interaction, stdout, stderr);
  if (command == "apply-prices") {
    return tavrel::cli::RunApplyPricesCommand(rest, interaction, stdout, stderr);
  }
  if (command == "export-text") {
    return tavrel::cli::RunExportTextCommand(rest, interaction, stdout, stderr);
  }
  if (command == "convert") return tavrel::cli::RunConvertCommand(rest, interaction, stdout, stderr);
  if (command == "sentence") {
    return tavrel::cli::RunSentenceCommand(rest, interaction, stdout, stderr);
  }
  if (command == "print") return tavrel::cli::RunPrintCommand(rest, interaction, stdout, stderr);
  // eval is handled here and needs exactly one argument. The result is printed with a newline even
  // when it is empty. An empty result means the text was rejected and gives exit status 1.
  if (command == "eval") {
    if (rest.size() != 1) return Usage(stderr);
    std::string result = tavrel::sentence::EvaluateExpression(rest[0]);
    std::printf("%s\n", result.c_str());
    return result.empty() ? 1 : 0;
  }
  // An unknown command is named on stderr, then the usage text follows and the exit status is 2.
  std::fprintf(stderr, "tavrel-cli: unknown command '%s'\n", command.c_str());
  return Usage(stderr);
}
