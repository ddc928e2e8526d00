// tavrel-mkestimate: writes a generated estimate as a project archive, so a
// person can open, recalculate or price it with the programs:
//   tavrel-mkestimate [--seed N] [--scale F] OUT.Tav
// Scale 1 is the benchmarks' project (3,000 categories, 60,000 items, 8,000
// analyses, 500 sentences, 5,000 resources).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "EstimateWorkspace.h"
#include "app/ProjectFiles.h"

namespace {

// Exit status 2 marks a usage error, apart from 1 for a failed build or save.
int Usage() {
  std::fprintf(stderr, "usage: tavrel-mkestimate [--seed N] [--scale F] OUT.Tav\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  unsigned long seed = 20260815;
  double scale = 1;
  fs::path out;
  // Each option takes the next argument. One positional argument is the output path; a second one,
  // an unknown option or an option missing its value is rejected.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    char* end = nullptr;
    if (arg == "--seed" && i + 1 < argc) {
      // Only the numeric options set `end`, and the check after the chain refuses trailing
      // characters, so "--seed 12x" or an empty number fails. The path branch continues past that
      // check.
      seed = std::strtoul(argv[++i], &end, 10);
    } else if (arg == "--scale" && i + 1 < argc) {
      scale = std::strtod(argv[++i], &end);
      // Written as !(scale > 0) so that NaN is refused along with zero and negatives.
      if (!(scale > 0)) return Usage();
    } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
      out = fs::absolute(arg);
      continue;
    } else {
      return Usage();
    }
    if (!end || *end != '\0') return Usage();
  }
  if (out.empty()) return Usage();

  auto size = tavrel::bench::EstimateSize::Scaled(scale);
  // The seed is narrowed to 32 bits, so values above that range wrap.
  auto workspace = tavrel::bench::EstimateWorkspace::Open(size, static_cast<uint32_t>(seed), "tavrel-mkestimate");
  if (!workspace) return 1;
  tavrel::data::DataModuleTav10& module = workspace->module();
  module.Main("ECOD40").ClearMasterSource();
  module.Main("EMST10").ClearMasterSource();
  module.CloseAll();
  if (!tavrel::app::SaveArchive(module, out)) {
    std::fprintf(stderr, "tavrel-mkestimate: %s could not be written\n", out.string().c_str());
    return 1;
  }
  const auto& summary = workspace->summary();
  // leaves.size() is the number of categories that received items, printed next to the total
  // category count.
  std::fprintf(stderr,
               "tavrel-mkestimate: %s: %zu categories (%zu with items), %zu items, %zu analyses with %zu lines, "
               "%zu sentences, %zu resources; %.1f MB\n",
               out.string().c_str(), size.bill.categories, summary.bill.leaves.size(), size.bill.items,
               size.catalogue.analyses, summary.analysis_lines, size.catalogue.sentences, size.catalogue.resources,
               static_cast<double>(fs::file_size(out)) / 1e6);
  return 0;
}
