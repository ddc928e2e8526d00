// AnalysisUse: everything a unit price analysis uses — nested analyses and
// calculation-sentence items, level by level, with the quantity factor along
// each path — and the refusal of an analysis that ends up using itself.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/Interaction.h"
#include "xbase/Result.h"
#include "xbase/Table.h"

namespace tavrel::calc {

// One reached use. The same code appears once per path that reaches it.
struct AnalysisUse {
  std::string code;       // the analysis or calculation-sentence item (code page 949)
  std::string path_code;  // "01" for the root; a child adds a two-digit counter from "01"
  std::string factor;     // "1" for the root; a child's is its parent's times the line's QUAN
};

enum class UseDirection {
  kDown,  // from an analysis to what its lines use
  kUp,    // from a code to the analyses whose lines use it
};

struct AnalysisUseOptions {
  // Every code a calculation sentence refers to, not only analyses (class 4)
  // and calculation-sentence items (class 5).
  bool all_references = false;
  // Follow calculation-sentence items (class 5) as well as analyses.
  bool with_sentences = false;
  UseDirection direction = UseDirection::kDown;
  // -1 keeps the walk's order; 0 sorts by code, 1 by path code, 2 by factor
  // text, ascending and without regard to case, as list views sort.
  int sort_column = -1;
  // Codes (without padding) whose uses a caller knows already: they are
  // listed where they are reached, but what they use is not walked again.
  // Whatever such a code uses must be in the set too, as it is when the set
  // holds the codes of whole walks that ended without a circular use; then
  // the walk finds the same uses of the other codes, in the same order, and
  // the same circular uses.
  const std::set<std::string, std::less<>>* settled = nullptr;
};

// Fills `list` (cleared first) with `root_code` and, breadth first, every use
// reachable from it.
//
// `headings` is Ecod30 on tag CODE. `lines` is Ecod40 on tag CODE for kDown;
// kUp switches it to tag CODE3 and leaves it on tag CODE whatever the
// outcome. `sentences` is Ecod90 on tag CODE; it may be null when
// `with_sentences` is off. The cursors are left wherever the walk took them.
//
// True when the walk finished (and the list was sorted if asked). False when
// a code turned up again on its own path: the warning code + "\r  일위대가가
// 중복사용 되었습니다." has been shown under "경고", and the list holds the rows
// added so far. An error when a table could not be read or searched.
Result<bool> ExpandAnalysisUse(xbase::Table& headings, xbase::Table& lines, xbase::Table* sentences,
                               const AnalysisUseOptions& options, std::string_view root_code,
                               std::vector<AnalysisUse>& list, data::Interaction& interaction);

// The codes a calculation sentence (the SANSIK memo, lines separated by CR,
// LF or CR LF) refers to, in order of first appearance and each once, compared
// without regard to case. A reference is the text between an unquoted "~" or
// "[" and the next "~" or "]" on the same line, cut at its first "."; text
// between single quotes, lines beginning with ">" and a reference left open
// at the end of its line refer to nothing.
std::vector<std::string> ExtractSentenceReferences(std::string_view sentence);

}  // namespace tavrel::calc
