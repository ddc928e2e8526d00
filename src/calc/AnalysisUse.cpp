// AnalysisUse: a breadth-first walk over a list that grows while it is
// walked; every row remembers the row it was reached from, and that chain is
// what the circular-use check climbs.
#include "calc/AnalysisUse.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "data/CodeLookup.h"
#include "data/CodeSequence.h"
#include "data/NumberRules.h"
#include "data/TextRules.h"
#include "data/WindowLayout.h"

namespace tavrel::calc {
namespace {

constexpr size_t kNoParent = SIZE_MAX;

// Codes are blank-padded in their fields; a caller's root code may carry the
// padding, a code read from a field does not.
std::string_view Trimmed(std::string_view code) {
  size_t end = code.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : code.substr(0, end + 1);
}

bool SameCode(std::string_view a, std::string_view b) { return Trimmed(a) == Trimmed(b); }

// The factor is written as the shortest fixed-point text that reads back to
// the same double. The next level reads its parent's factor back from this
// text, so an exact round trip keeps a deep path's factor the product of its
// quantities instead of a product of rounded products; and fixed point never
// writes an exponent, which the general 15-digit form would ("1E-6") and
// which the number-text rules do not read.
std::string FactorText(long double factor) {
  char buffer[512];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(factor),
                                    std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

long double FactorValue(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Upper-cases ASCII letters but leaves both bytes of a two-byte character
// alone: a trail byte of code page 949 may be an ASCII letter, and folding it
// would make two different syllables equal.
std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (size_t i = 0; i < folded.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(folded[i]);
    if (c >= 0x81 && c <= 0xFE) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      folded[i] = static_cast<char>(c - ('a' - 'A'));
    }
  }
  return folded;
}

// Scans one sentence line. No trail byte of code page 949 is a quote, tilde,
// bracket or point, so the bytes can be scanned one by one.
void AddLineReferences(std::string_view line, std::vector<std::string>& references,
                       std::unordered_set<std::string>& seen) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted || (c != '~' && c != '[')) continue;
    size_t close = line.find_first_of("~]", i + 1);
    if (close == std::string_view::npos) return;
    std::string_view reference = line.substr(i + 1, close - i - 1);
    reference = reference.substr(0, reference.find('.'));
    if (seen.insert(FoldCase(reference)).second) references.emplace_back(reference);
    i = close;
  }
}

class Expansion {
 public:
  Expansion(xbase::Table& headings, xbase::Table& lines, xbase::Table* sentences,
            const AnalysisUseOptions& options, std::vector<AnalysisUse>& list,
            data::Interaction& interaction)
      : headings_(headings),
        lines_(lines),
        sentences_(sentences),
        options_(options),
        list_(list),
        interaction_(interaction) {}

  Result<bool> Run(std::string_view root_code) {
    if (options_.with_sentences && !sentences_) {
      return Status::InvalidArgument(
          "calculation sentences are to be followed without their table");
    }
    list_.clear();
    list_.push_back({std::string(root_code), "01", "1"});
    parents_.assign(1, kNoParent);
    code_ids_.assign(1, IdOf(root_code));
    bool up = options_.direction == UseDirection::kUp;
    if (up) TAVREL_RETURN_IF_ERROR(lines_.SetOrder("CODE3"));
    Result<bool> walked = Walk();
    // Tag CODE comes back however the walk ended: a circular use is an
    // everyday outcome, and the callers go on reading lines in CODE order.
    if (up) {
      Status restored = lines_.SetOrder("CODE");
      if (!restored.ok() && walked.ok()) return restored;
    }
    if (walked.ok() && *walked) Sort();
    return walked;
  }

 private:
  Result<bool> Walk() {
    // Rows added while walking are walked too; the index is re-read each time.
    for (size_t row = 0; row < list_.size(); ++row) {
      Result<bool> expanded = ExpandRow(row);
      if (!expanded.ok() || !*expanded) return expanded;
    }
    return true;
  }

  Result<bool> ExpandRow(size_t row) {
    expanding_ = row;
    const std::string code = list_[row].code;  // a copy: the list grows below
    if (options_.settled && options_.settled->count(Trimmed(code)) != 0) return true;
    // A row without a path code gives its children none either: "" + "01"
    // would pose as the root's path code.
    next_path_code_ = list_[row].path_code.empty() ? "" : list_[row].path_code + "01";
    long double factor = FactorValue(list_[row].factor);
    int code_class = data::ItemCodeClass(code);
    if (code_class == 4) {
      Result<bool> found = data::FindWholeCode(headings_, code);
      if (!found.ok()) return found.status();
      if (!*found) return true;
      return AddLineUses(code, factor);
    }
    if (code_class == 5 && options_.with_sentences) {
      Result<bool> found = data::FindWholeCode(*sentences_, code);
      if (!found.ok()) return found.status();
      if (!*found) return true;
      return AddSentenceUses(factor);
    }
    return true;
  }

  // Down: the lines of analysis `code` (tag CODE), adding what they use.
  // Up: the lines that use `code` (tag CODE3), adding their analyses.
  Result<bool> AddLineUses(std::string_view code, long double factor) {
    bool down = options_.direction == UseDirection::kDown;
    std::string_view match_field = down ? "CODE" : "CODE1";
    Result<bool> found = data::FindWholeCode(lines_, code, match_field);
    if (!found.ok()) return found.status();
    if (!*found) return true;
    int match = lines_.FindField(match_field);
    int used = lines_.FindField(down ? "CODE1" : "CODE");
    int quantity = lines_.FindField("QUAN");
    while (!lines_.Eof() && SameCode(lines_.GetTextView(match), code)) {
      std::string used_code(lines_.GetTextView(used));
      if (IsFollowed(used_code) &&
          !AddUse(used_code, factor * data::TextToFloat(lines_.GetTextView(quantity)))) {
        return false;
      }
      TAVREL_RETURN_IF_ERROR(lines_.Next());
    }
    return true;
  }

  // The sentence on the current row of the sentences table.
  Result<bool> AddSentenceUses(long double factor) {
    Result<std::string> sentence = sentences_->ReadMemo(sentences_->FindField("SANSIK"));
    if (!sentence.ok()) return sentence.status();
    for (const std::string& reference : ExtractSentenceReferences(*sentence)) {
      int code_class = data::ItemCodeClass(reference);
      bool wanted = options_.all_references || code_class == 4 || code_class == 5;
      if (wanted && !AddUse(reference, factor)) return false;
    }
    return true;
  }

  bool IsFollowed(std::string_view code) const {
    int code_class = data::ItemCodeClass(code);
    return code_class == 4 || (code_class == 5 && options_.with_sentences);
  }

  // Adds `code` below the row being expanded; false (warning shown) when it
  // is already on that row's path.
  bool AddUse(std::string_view code, long double factor) {
    if (IsOnPath(code)) {
      interaction_.ShowMessage(
          std::string(code) + "\r" + data::Cp949Text("  일위대가가 중복사용 되었습니다."),
          data::Cp949Text("경고"), data::Icon::kWarning);
      return false;
    }
    list_.push_back({std::string(code), next_path_code_, FactorText(factor)});
    parents_.push_back(expanding_);
    code_ids_.push_back(IdOf(code));
    AdvancePathCode();
    return true;
  }

  // The path is followed through the rows' parents, not by comparing path
  // codes: once a row has 99 children its counter carries into the parent's
  // digits (0199 is followed by 0200), and a prefix test on such codes no
  // longer finds every row of the path — an analysis with a hundred lines,
  // the last using itself, would then be added below itself without end.
  // While no counter carries, the two tests find the same rows. Every code is
  // on a path at most once, so the walk ends on any input.
  // Codes are compared by number: a path can be thousands of rows deep.
  bool IsOnPath(std::string_view code) {
    int id = IdOf(code);
    for (size_t row = expanding_; row != kNoParent; row = parents_[row]) {
      if (code_ids_[row] == id) return true;
    }
    return false;
  }

  int IdOf(std::string_view code) {
    auto [found, added] = ids_.emplace(std::string(Trimmed(code)), static_cast<int>(ids_.size()));
    return found->second;
  }

  // A carry into the first digit shows the code-sequence message once and
  // leaves the rest of this row's children without a path code; stepping the
  // empty code again would only repeat the message.
  void AdvancePathCode() {
    if (next_path_code_.empty()) return;
    next_path_code_ = data::NextCode(next_path_code_, 1, +1, interaction_);
  }

  void Sort() {
    int column = options_.sort_column;
    if (column < 0) return;
    auto text = [column](const AnalysisUse& use) -> std::string_view {
      switch (column) {
        case 0:
          return use.code;
        case 1:
          return use.path_code;
        case 2:
          return use.factor;
        default:
          return {};  // a column the list does not have: every row alike
      }
    };
    std::stable_sort(list_.begin(), list_.end(),
                     [&text](const AnalysisUse& a, const AnalysisUse& b) {
                       return data::CompareListCaptions(text(a), text(b), true) < 0;
                     });
  }

  xbase::Table& headings_;
  xbase::Table& lines_;
  xbase::Table* sentences_;
  const AnalysisUseOptions& options_;
  std::vector<AnalysisUse>& list_;
  data::Interaction& interaction_;
  std::vector<size_t> parents_;  // beside list_: the row each row was reached from
  std::vector<int> code_ids_;    // beside list_: the number of each row's code
  std::unordered_map<std::string, int> ids_;
  size_t expanding_ = 0;
  std::string next_path_code_;
};

}  // namespace

Result<bool> ExpandAnalysisUse(xbase::Table& headings, xbase::Table& lines, xbase::Table* sentences,
                               const AnalysisUseOptions& options, std::string_view root_code,
                               std::vector<AnalysisUse>& list, data::Interaction& interaction) {
  return Expansion(headings, lines, sentences, options, list, interaction).Run(root_code);
}

std::vector<std::string> ExtractSentenceReferences(std::string_view sentence) {
  std::vector<std::string> references;
  std::unordered_set<std::string> seen;  // folded case; a long sentence stays linear
  size_t start = 0;
  while (start <= sentence.size()) {
    size_t end = sentence.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = sentence.size();
    std::string_view line = sentence.substr(start, end - start);
    if (!line.empty() && line.front() != '>') AddLineReferences(line, references, seen);
    start = end + 1;
  }
  return references;
}

}  // namespace tavrel::calc
