// EstimateWords: the Korean words of a generated estimate — work sections,
// materials, trades, equipment, analyses — as estimators write them, held in
// code page 949 as the tables store them.
#pragma once

#include <string>
#include <vector>

namespace tavrel::bench {

// A priced thing and the specifications and unit it comes in.
struct WordFamily {
  std::string name;
  std::vector<std::string> specs;
  std::string unit;
};

struct EstimateWords {
  std::vector<std::string> sections;      // level 1 of the category tree
  std::vector<std::string> places;        // level 2: buildings, floors, zones
  std::vector<std::string> works;         // the levels below
  std::vector<WordFamily> materials;
  std::vector<WordFamily> trades;         // labour, unit "인"
  std::vector<WordFamily> equipment;      // hourly, unit "HR"
  std::vector<WordFamily> analyses;       // composite work items
  std::vector<std::string> sentence_items;  // items priced by a calculation sentence
  std::vector<std::string> remarks;
  std::string supplied;                   // "관급자재"
  std::string subtotal;                   // "소계"
};

// Built once, on first use.
const EstimateWords& Words();

}  // namespace tavrel::bench
