// SentenceCommand: `tavrel-cli sentence FILE [--project PROJECT]` runs one
// calculation sentence and prints its prices or its error lines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliInteraction.h"

namespace tavrel::cli {

int RunSentenceCommand(const std::vector<std::string>& args, CliInteraction& interaction,
                       std::FILE* out, std::FILE* err);

}  // namespace tavrel::cli
