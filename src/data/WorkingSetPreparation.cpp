// WorkingSetPreparation: template copy, index build, final open and the
// table-specific clean-ups, in that order.
#include "data/WorkingSetPreparation.h"

#include <system_error>

#include "data/FileRoutines.h"
#include "data/TableCatalogue.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::data {

namespace fs = std::filesystem;

namespace {

// The file `name` of `directory` as it is spelled on disk, or as asked when
// it is missing.
fs::path Locate(const fs::path& directory, std::string_view name) {
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(directory / std::string(name));
  return found.ok() ? *found : directory / std::string(name);
}

bool Exists(const fs::path& directory, std::string_view name) {
  return xbase::FileSystem::Default()->FindIgnoringCase(directory / std::string(name)).ok();
}

std::string WithExtension(std::string_view file_name, std::string_view extension) {
  std::string name(file_name);
  name.replace(name.rfind('.') + 1, std::string::npos, extension);
  return name;
}

// A missing template leaves the table missing: the open that follows fails
// with its message, so a failed copy needs no message of its own.
void CopyTemplate(DataModuleTav10& module, const std::string& file_name, const std::string& template_name,
                  bool with_memo) {
  const fs::path& work = module.project().work_dir;
  if (Exists(work, file_name)) return;
  (void)CopyFileOver(Locate(module.MasterDir(), template_name), work / file_name);
  if (with_memo) {
    (void)CopyFileOver(Locate(module.MasterDir(), WithExtension(template_name, "DBT")),
                       work / WithExtension(file_name, "DBT"));
  }
}

void ReportEngineError(DataModuleTav10& module, const Status& status) {
  module.interaction().ShowMessage(status.message(), "", Icon::kError);
}

// Closes `handle` and names the order its next open takes. On a closed
// handle SetOrder only records the name, so it cannot fail.
void OrderForNextOpen(xbase::Table& handle, std::string_view order) {
  handle.Close();
  (void)handle.SetOrder(order);
}

// How an open of preparation ended.
enum class Opened {
  kOk,
  kCorrupt,  // the engine found damage, in the index or in the table; nothing shown
  kFailed,   // its message was shown
};

// Opens a working copy for preparation. An index the engine finds damaged
// is refused rather than mended in memory, so that preparation can build
// the file again; other failures show the open routine's message.
Opened OpenWorkingCopy(DataModuleTav10& module, xbase::Table& handle, const fs::path& path,
                       std::string_view mode) {
  xbase::ShareMode share = mode == "T" ? xbase::ShareMode::kExclusive : xbase::ShareMode::kShared;
  Status status = handle.Open(path, share, xbase::DamagedIndex::kRefuse);
  if (status.ok()) return Opened::kOk;
  if (status.IsCorruption()) return Opened::kCorrupt;
  ShowOpenError(path, module.interaction());
  return Opened::kFailed;
}

// Opens the table exclusively, packs it, builds its tags and closes it. With
// `keeper`, the file stays open on it, shared, so that a shared final open
// takes the tags just built rather than reading the index back and checking
// every key of it against the records once more.
Opened BuildIndex(DataModuleTav10& module, xbase::Table& handle, const fs::path& path,
                  const TableSpec& spec, xbase::Table* keeper) {
  // The handle may still name an order of an earlier open; the file may have
  // no index yet.
  OrderForNextOpen(handle, "");
  Opened opened = OpenWorkingCopy(module, handle, path, "T");
  if (opened != Opened::kOk) return opened;
  // The tags are built together: one read of the records and one write of
  // the index file, however many tags the table has.
  std::vector<xbase::TagDefinition> tags;
  for (const TagSpec& tag : spec.tags) {
    xbase::TagDefinition definition;
    definition.name = tag.name;
    definition.expression = tag.expression;
    tags.push_back(std::move(definition));
  }
  Status status = handle.Pack();
  if (status.ok()) status = handle.CreateTags(tags);
  if (status.ok()) status = handle.Commit();
  // Should sharing or the keeper's open fail, the final open reads the file
  // as it would have without a keeper.
  if (status.ok() && keeper && handle.IndexProblems().empty() && handle.Share().ok()) {
    (void)keeper->Open(path, xbase::ShareMode::kShared);
  }
  handle.Close();
  if (!status.ok()) {
    ReportEngineError(module, status);
    return Opened::kFailed;
  }
  return Opened::kOk;
}

Opened FinalOpen(DataModuleTav10& module, xbase::Table& handle, const fs::path& path,
                 std::string_view mode, std::string_view indexed) {
  OrderForNextOpen(handle, indexed == "Y" ? "CODE" : "");
  return OpenWorkingCopy(module, handle, path, mode);
}

// The engine found a working copy damaged. Its index is derived from the
// table and private to this project's working directory, so it is thrown
// away and built again as for a table that came without one. When the table
// still does not open without it, the damage is in the table itself, which
// is refused as any table that does not open.
Opened RebuildDamagedIndex(DataModuleTav10& module, xbase::Table& handle, const fs::path& path,
                           const TableSpec& spec, std::string_view mode, std::string_view indexed,
                           xbase::Table& keeper) {
  handle.Close();
  keeper.Close();
  std::error_code ignored;  // a file that stays behind is found damaged again below
  fs::remove(Locate(path.parent_path(), WithExtension(path.filename().string(), "CDX")), ignored);
  Opened opened = BuildIndex(module, handle, path, spec, mode == "T" ? nullptr : &keeper);
  if (opened == Opened::kOk) opened = FinalOpen(module, handle, path, mode, indexed);
  if (opened == Opened::kCorrupt) {
    ShowOpenError(path, module.interaction());
    return Opened::kFailed;
  }
  if (opened == Opened::kOk) module.index_rebuild_notice().Add(spec.file_name);
  return opened;
}

// A division other than "1".."9" and a subtotal mark other than "<" do not
// survive preparation.
bool CleanCategories(DataModuleTav10& module, xbase::Table& categories) {
  Status status = categories.First();
  while (status.ok() && !categories.Eof()) {
    std::string gubun(categories.GetTextView("GUBUN"));
    bool bad_subtotal = !categories.GetTextView("SUBTOT").empty() && categories.GetTextView("SUBTOT") != "<";
    bool bad_division = !gubun.empty() && !(gubun.size() == 1 && gubun[0] >= '1' && gubun[0] <= '9');
    if (bad_subtotal || bad_division) {
      status = categories.Edit();
      if (status.ok() && bad_subtotal) status = categories.SetText("SUBTOT", "");
      if (status.ok() && bad_division) status = categories.SetText("GUBUN", "");
      if (status.ok()) status = categories.Post();
    }
    if (status.ok()) status = categories.Next();
  }
  if (!status.ok()) ReportEngineError(module, status);
  return status.ok();
}

enum class Migration { kNone, kKept, kFailed };

// An ECODW0.DBF of the older layout (without OLDSEQ) moves aside as
// ~ECODW0.DBF and stays open, in row order, on the second handle; a fresh
// template takes its place.
Migration StartSummaryMigration(DataModuleTav10& module, std::string_view open_mode) {
  const fs::path& work = module.project().work_dir;
  xbase::Table& old = module.Second("ECODW0");
  fs::path path = Locate(work, "ECODW0.DBF");
  OrderForNextOpen(old, "");
  if (!old.Open(path, xbase::ShareMode::kShared).ok()) return Migration::kNone;
  bool current = old.FindField("OLDSEQ") >= 0;
  old.Close();
  if (current) return Migration::kNone;
  fs::path aside = work / "~ECODW0.DBF";
  std::error_code error;
  fs::rename(path, aside, error);
  if (error) return Migration::kFailed;
  if (!OpenTable(old, aside, "T", module.interaction())) return Migration::kFailed;
  Status status = old.Pack();
  if (status.ok()) status = old.CreateTag("CODE", "STR(SEQ, 3, 0)");
  if (status.ok()) status = old.Commit();
  old.Close();
  if (!status.ok()) {
    ReportEngineError(module, status);
    return Migration::kFailed;
  }
  OrderForNextOpen(old, "CODE");
  if (!OpenTable(old, aside, open_mode, module.interaction())) return Migration::kFailed;
  CopyTemplate(module, "ECODW0.DBF", "ECODW0.DBF", false);
  return Migration::kKept;
}

// Copies the old rows into the new table, numbered 1, 2, ... in their old
// order, every field the two layouts share copied as text.
bool FinishSummaryMigration(DataModuleTav10& module, xbase::Table& summary) {
  xbase::Table& old = module.Second("ECODW0");
  Status status = summary.First();
  while (status.ok() && !summary.Eof()) status = summary.Delete();
  int seq = 0;
  if (status.ok()) status = old.First();
  while (status.ok() && !old.Eof()) {
    status = summary.Insert();
    for (int i = 0; status.ok() && i < summary.FieldCount() && !summary.IsCalculated(i); ++i) {
      const std::string& name = summary.FieldName(i);
      if (name == "SEQ") {
        status = summary.SetInteger(i, ++seq);
      } else if (old.FindField(name) >= 0) {
        status = summary.SetText(i, old.GetText(name));
      }
    }
    if (status.ok()) status = summary.Post();
    if (status.ok()) status = old.Next();
  }
  old.Close();
  DeleteFiles(module.project().work_dir, "~ECODW0", "*");
  if (status.ok()) status = summary.First();
  if (!status.ok()) ReportEngineError(module, status);
  return status.ok();
}

}  // namespace

bool PrepareTable(DataModuleTav10& module, std::string_view file_name, std::string_view open_mode,
                  std::string_view indexed) {
  const TableSpec* spec = FindTableSpec(file_name);
  std::string name = spec ? spec->file_name : std::string(file_name);
  CopyTemplate(module, name, spec ? spec->template_name : name, spec && spec->HasMemo());
  xbase::Table* handle = module.PreparedHandle(name);
  if (!spec || !handle) return true;

  Migration migration = Migration::kNone;
  if (name == "ECODW0.DBF") {
    migration = StartSummaryMigration(module, open_mode);
    if (migration == Migration::kFailed) return false;
  }
  const fs::path& work = module.project().work_dir;
  fs::path path = Locate(work, name);
  bool build = spec->index_build == IndexBuild::kAlways ||
               !Exists(work, WithExtension(name, "CDX"));
  handle->Close();
  std::string_view mode = name == "EMST10.DBF" ? "F" : open_mode;
  xbase::Table built;  // the built table, between its build and a shared final open
  Opened opened = build ? BuildIndex(module, *handle, path, *spec, mode == "T" ? nullptr : &built)
                        : Opened::kOk;
  if (opened == Opened::kOk) opened = FinalOpen(module, *handle, path, mode, indexed);
  if (opened == Opened::kCorrupt) {
    opened = RebuildDamagedIndex(module, *handle, path, *spec, mode, indexed, built);
  }
  built.Close();
  if (opened != Opened::kOk) {
    if (migration == Migration::kKept) module.Second("ECODW0").Close();
    return false;
  }
  if (name == "EKOG10.DBF") return CleanCategories(module, *handle);
  if (migration == Migration::kKept) return FinishSummaryMigration(module, *handle);
  return true;
}

}  // namespace tavrel::data
