// IndexRebuildNotice: tells the user which tables of the working set had a
// damaged index built again, in one message for all the tables prepared
// together rather than one for each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/Interaction.h"

namespace tavrel::data {

class IndexRebuildNotice {
 public:
  // `interaction` must outlive the notice.
  explicit IndexRebuildNotice(Interaction& interaction) : interaction_(interaction) {}

  // Notes that the index of the table `file_name` ("EMST10.DBF") was built
  // again. Told at once, or, while a Gathering lives, when the last one ends.
  void Add(std::string_view file_name);

  // Holds the notice back while it lives, so that a round of preparations
  // (a project open) gives one message naming every rebuilt table, and none
  // when no table was rebuilt. Gatherings nest; the outermost one tells.
  class Gathering {
   public:
    explicit Gathering(IndexRebuildNotice& notice);
    ~Gathering();
    Gathering(const Gathering&) = delete;
    Gathering& operator=(const Gathering&) = delete;

   private:
    IndexRebuildNotice& notice_;
  };

 private:
  void Tell();

  Interaction& interaction_;
  std::vector<std::string> tables_;  // not told yet, in the order rebuilt
  int gatherings_ = 0;
};

}  // namespace tavrel::data
