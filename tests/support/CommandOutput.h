#pragma once

#include <string>

namespace tavrel::testing {

// What a shell command writes on its standard output; empty when it cannot
// be started. Tests read PDFs and spreadsheets back through other programs.
std::string CommandOutput(const std::string& command);

}  // namespace tavrel::testing
