// ProjectCommands: the tavrel-cli commands that open a project as the desktop
// program does — info and dump.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliInteraction.h"

namespace tavrel::cli {

// `info PROJECT`: one JSON object with the project's code, name, work kind,
// form and the record count of each working table.
int RunInfoCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE* out,
                   std::FILE* err);

// `dump PROJECT TABLE [--order TAG] [--calc]`: the working table as JSON Lines,
// with the calculated fields on request.
int RunDumpCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE* out,
                   std::FILE* err);

// `convert SRC DEST`: opens SRC, recalculates it and saves it as DEST — an
// archive project (a .Tav path), a legacy project (a path ending in
// GCOD11.DBF: that table beside GDATA.ZIP) or a text project (a directory,
// a path without extension, or a MAIN.TXT path).
int RunConvertCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE* out,
                      std::FILE* err);

// `export-text PROJECT OUTDIR`: the project's five text files (and its .Ini
// files) written into OUTDIR.
int RunExportTextCommand(const std::vector<std::string>& args, CliInteraction& interaction,
                         std::FILE* out, std::FILE* err);

}  // namespace tavrel::cli
