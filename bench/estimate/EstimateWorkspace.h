// EstimateWorkspace: a program directory in a scratch directory with a
// generated estimate opened in it as the program opens a project — settings
// read, the estimate window's tables prepared and linked — ready to be
// recalculated or saved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "ReportingInteraction.h"
#include "EstimateProject.h"
#include "ScratchDir.h"
#include "data/DataModule.h"

namespace tavrel::bench {

class EstimateWorkspace {
 public:
  // Generates and opens the project; null, with the reason on standard
  // error, when that fails. `program_name` prefixes the messages.
  static std::unique_ptr<EstimateWorkspace> Open(const EstimateSize& size, uint32_t seed, const char* program_name);

  data::DataModuleTav10& module() { return module_; }
  const EstimateSummary& summary() const { return summary_; }
  ReportingInteraction& interaction() { return interaction_; }
  const std::filesystem::path& program_dir() const { return program_dir_; }

 private:
  EstimateWorkspace();
  bool Build(const EstimateSize& size, uint32_t seed, const char* program_name);

  ScratchDir scratch_;
  std::filesystem::path program_dir_;
  ReportingInteraction interaction_;
  data::DataModuleTav10 module_;
  EstimateSummary summary_;
};

}  // namespace tavrel::bench
