// tavrel-cli: the batch front end on the core libraries.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/DbfCommand.h"

namespace {

int Usage(std::FILE* err) {
  std::fprintf(err,
               "usage: tavrel-cli [--home DIR] [--yes|--no] COMMAND ...\n"
               "commands:\n"
               "  dbf FILE [--order TAG [--seek KEY]]\n"
               "              every visible record of a table as JSON Lines, in record or tag\n"
               "              order; with --seek, the records whose key begins with KEY\n"
               "  dbf FILE --index NAME=EXPR [NAME=EXPR ...]\n"
               "              creates or replaces index tags of the table\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--home") {
      if (i + 1 >= args.size()) return Usage(stderr);
      setenv("TAVREL_HOME", args[++i].c_str(), 1);
    } else if (arg == "--yes" || arg == "--no") {
      // Answers to the program's questions; no command asks one yet.
    } else {
      break;
    }
  }
  if (i >= args.size()) return Usage(stderr);
  std::string command = args[i];
  std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
  if (command == "dbf") return tavrel::cli::RunDbfCommand(rest, stdout, stderr);
  std::fprintf(stderr, "tavrel-cli: unknown command '%s'\n", command.c_str());
  return Usage(stderr);
}
