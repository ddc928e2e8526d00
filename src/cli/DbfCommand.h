// DbfCommand: `tavrel-cli dbf` — every visible record of a table as JSON Lines,
// in record or tag order, or the creation of a table's index tags.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tavrel::cli {

// Runs the command with the arguments after "dbf"; returns the exit code
// (0 done, 1 the table could not be read, 2 a usage error).
int RunDbfCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace tavrel::cli
