// PrintCommand: `print PROJECT REPORT --pdf OUT.pdf`, a report printed to a
// PDF file through the same forms, engine and renderer as the desktop
// program's print windows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliInteraction.h"

namespace tavrel::cli {

// `print PROJECT REPORT --pdf OUT.pdf [--form N] [--pages A-B] [report
// options]`. REPORT is `cover` (options --title, --mngno, --name, --sum,
// --company, --owner: the cover window's entries). Prints one JSON object
// (report, pdf, pages) when the PDF was written, whole; on failure nothing
// is written and the reason goes to `err`.
int RunPrintCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE* out,
                    std::FILE* err);

}  // namespace tavrel::cli
