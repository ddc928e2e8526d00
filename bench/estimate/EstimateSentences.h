// EstimateSentences: the text of an equipment-cost calculation sentence as an
// estimator writes one — the machine's prices taken by its code, the hourly
// output worked out from variables, material, labour and expense per unit of
// output, a fuel and an operator line by code reference, and total lines.
#pragma once

#include <string>

#include "Draw.h"

namespace tavrel::bench {

// The codes a sentence refers to; every one exists in the project.
struct SentenceReferences {
  std::string machine;   // a resource (ECOD20), taken with [CODE] as MA, LA, EQ
  std::string fuel;      // a resource, ~CODE.M~
  std::string operator_; // a resource, ~CODE.L~
  std::string analysis;  // an analysis that uses no sentence, ~CODE.E~ or ~CODE.M~
};

// About ten lines separated by CR LF, in code page 949; the interpreter
// computes it without an error.
std::string SentenceText(Draw& draw, const SentenceReferences& references);

}  // namespace tavrel::bench
