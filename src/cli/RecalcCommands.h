// RecalcCommands: `tavrel-cli recalc` and `apply-prices` — the whole-project
// recalculation and the material list's prices applied, printed as the
// categories' amounts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliInteraction.h"

namespace tavrel::cli {

// `recalc PROJECT [--save]`: JSON Lines of the categories in code order.
int RunRecalcCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE* out,
                     std::FILE* err);

// `apply-prices PROJECT PRICES.csv [--save]`: the material list rebuilt, its
// prices set from the CSV (header CODE,CST,LABOR,EXPEN; UTF-8), applied and
// the project recalculated; output as recalc.
int RunApplyPricesCommand(const std::vector<std::string>& args, CliInteraction& interaction,
                          std::FILE* out, std::FILE* err);

}  // namespace tavrel::cli
