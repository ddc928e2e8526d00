// DataModule: handles are made on first use, with the catalogue's calculated
// fields declared and their rules installed before they are ever opened.
#include "data/DataModule.h"

#include "data/CalculatedFields.h"
#include "data/TableCatalogue.h"

namespace tavrel::data {

namespace {

std::string BaseName(std::string_view table) {
  std::string name(table);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return name;
}

}  // namespace

DataModuleTav10::DataModuleTav10(std::filesystem::path program_dir, Interaction& interaction)
    : interaction_(interaction) {
  project_.program_dir = std::move(program_dir);
}

std::filesystem::path DataModuleTav10::MasterDir() const {
  return project_.program_dir / "_MASTER" / "_STROOM";
}

DataModuleTav10::Handles& DataModuleTav10::HandlesOf(std::string_view table) {
  std::string base = BaseName(table);
  Handles& handles = handles_[base];
  if (!handles.main) {
    handles.main = NewHandle(base);
    handles.second = NewHandle(base);
  }
  return handles;
}

std::unique_ptr<xbase::Table> DataModuleTav10::NewHandle(std::string_view table) {
  std::string base = BaseName(table);
  auto handle = std::make_unique<xbase::Table>();
  const TableSpec* spec = FindTableSpec(base + ".DBF");
  if (!spec || spec->calculated.empty()) return handle;
  // The handle is new and closed, and the catalogue declares only text and
  // number fields (its test holds it to that): nothing here can be refused.
  for (const auto& field : spec->calculated) (void)handle->AddCalculatedField(field);
  // Only the summary's rule reads the block table; naming it for every table
  // would make its handles whenever any handle is made.
  xbase::Table* block = base == "ECODW0" ? &Main("ETMPW0") : nullptr;
  InstallFetchRules(base, *handle, FetchSources{project_.rounding, block});
  return handle;
}

xbase::Table& DataModuleTav10::Main(std::string_view table) { return *HandlesOf(table).main; }
xbase::Table& DataModuleTav10::Second(std::string_view table) { return *HandlesOf(table).second; }

xbase::Table* DataModuleTav10::PreparedHandle(std::string_view file_name) {
  const TableSpec* spec = FindTableSpec(file_name);
  if (!spec || spec->index_build == IndexBuild::kNever) return nullptr;
  std::string base = BaseName(spec->file_name);
  if (base == "ECOD20" || base == "ECOD90") return &Second(base);
  return &Main(base);
}

void DataModuleTav10::CloseAll() {
  for (auto& [name, handles] : handles_) {
    handles.second->Close();
    handles.main->Close();
  }
}

}  // namespace tavrel::data
