// tavrel-mkmaster: lays out a program directory with the master table
// templates and the print-form definition tables; run by the build for
// build/stage and by packaging.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "FormSource.h"
#include "data/MasterTemplates.h"
#include "reports/FormLoader.h"

namespace {

// Writes the tables of every family source (*.form) of `forms`.
tavrel::Status WriteForms(const std::filesystem::path& forms, const std::filesystem::path& program_dir) {
  std::vector<std::filesystem::path> sources;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(forms, error)) {
    if (entry.path().extension() == ".form") sources.push_back(entry.path());
  }
  if (error) return tavrel::Status::IoError(forms.string() + ": " + error.message());
  std::sort(sources.begin(), sources.end());
  for (const auto& path : sources) {
    auto source = tavrel::masterdata::ReadFormSource(path);
    if (!source.ok()) return source.status();
    TAVREL_RETURN_IF_ERROR(
        tavrel::masterdata::WriteFormTables(*source, tavrel::reports::FormDirectory(program_dir)));
  }
  return tavrel::Status::Ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: tavrel-mkmaster PROGRAM_DIRECTORY [FORMS_DIRECTORY]\n");
    return 2;
  }
  tavrel::Status status = tavrel::data::WriteProgramDirectory(argv[1]);
  if (status.ok() && argc == 3) status = WriteForms(argv[2], argv[1]);
  if (!status.ok()) {
    std::fprintf(stderr, "tavrel-mkmaster: %s\n", status.message().c_str());
    return 1;
  }
  return 0;
}
