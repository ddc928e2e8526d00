/*
 * Gathers the project's category amounts for the overall summary. GatherCategoryGroups reads the
 * categories through a fresh handle on the project's category file and groups them with
 * GroupLeafCategories. ThroughWorkTable then writes the groups into a work table copied from the
 * master template, indexes it on CODE and reads the groups back in that order. The work files are
 * deleted before the copy and again after use, and each failure shows a message and yields
 * nothing.
 */
#include "views/CategoryWorkTable.h"

#include "data/FieldSetter.h"
#include "data/FileRoutines.h"
#include "data/TableWalk.h"

namespace tavrel::views {

namespace {

// The base name of the work table's files in the temporary directory.
constexpr const char* kWorkName = "EKOGW0";

Result<std::vector<CategoryAmounts>> ReadCategories(xbase::Table& categories) {
  std::vector<CategoryAmounts> read;
  Status walked = data::ForEachRecord(categories, [&] {
    read.push_back({std::string(categories.GetTextView("CODE")), std::string(categories.GetTextView("NAME")),
                    categories.GetFloat("CST"), categories.GetFloat("LABOR"), categories.GetFloat("EXPEN")});
    return Status::Ok();
  });
  // A failed walk discards the records read so far.
  if (!walked.ok()) return walked;
  return read;
}

Status WriteGroups(xbase::Table& work, const std::vector<CategoryGroup>& groups) {
  // The CODE tag made here is the order ReadGroups sets to read the groups back sorted.
  TAVREL_RETURN_IF_ERROR(work.CreateTag("CODE", "CODE"));
  for (const CategoryGroup& group : groups) {
    TAVREL_RETURN_IF_ERROR(work.AppendBlank());
    data::FieldSetter set(work);
    set.Text("CODE", group.code);
    set.Text("NAME", group.name);
    set.Number("CST", group.material);
    set.Number("LABOR", group.labour);
    set.Number("EXPEN", group.expense);
    // One status check covers all five fields of a record, and the first failure stops the
    // writing.
    TAVREL_RETURN_IF_ERROR(set.status());
  }
  return work.Commit();
}

Result<std::vector<CategoryGroup>> ReadGroups(xbase::Table& work) {
  TAVREL_RETURN_IF_ERROR(work.SetOrder("CODE"));
  std::vector<CategoryGroup> groups;
  Status walked = data::ForEachRecord(work, [&] {
    groups.push_back({std::string(work.GetTextView("CODE")), std::string(work.GetTextView("NAME")),
                      work.GetFloat("CST"), work.GetFloat("LABOR"), work.GetFloat("EXPEN")});
    return Status::Ok();
  });
  if (!walked.ok()) return walked;
  return groups;
}

// Gathers `groups` through the work table and reads them back; false, with
// the reason shown, when the table cannot be made, written or read.
std::optional<std::vector<CategoryGroup>> ThroughWorkTable(data::DataModuleTav10& module,
                                                           const std::vector<CategoryGroup>& groups) {
  const std::filesystem::path& temp = module.project().temp_dir;
  if (temp.empty()) {
    data::ShowOpenError(std::string(kWorkName) + ".DBF", module.interaction());
    return std::nullopt;
  }
  // Leftover work files are removed before the template is copied over them.
  data::DeleteFiles(temp, kWorkName, "*");
  if (!data::CopyFiles(module.MasterDir(), "EKOG10", temp, kWorkName, "DBF", module.interaction())) {
    return std::nullopt;
  }
  xbase::Table work;
  if (!data::OpenTable(work, temp / (std::string(kWorkName) + ".DBF"), "T", module.interaction())) {
    return std::nullopt;
  }
  Status status = WriteGroups(work, groups);
  // When writing failed, reading is skipped and the write status carries into the result.
  Result<std::vector<CategoryGroup>> read = status.ok() ? ReadGroups(work) : Result<std::vector<CategoryGroup>>(status);
  // Closing and deleting happen on success and failure alike, before any message is shown.
  work.Close();
  data::DeleteFiles(temp, kWorkName, "*");
  if (!read.ok()) {
    module.interaction().ShowMessage(data::Cp949Text("공종금액을 모으지 못했습니다.\r\r") + read.status().message(),
                                     data::Cp949Text("확인"), data::Icon::kError);
    return std::nullopt;
  }
  return std::move(*read);
}

}  // namespace

std::optional<std::vector<CategoryGroup>> GatherCategoryGroups(data::DataModuleTav10& module) {
  xbase::Table& project_categories = module.Main("EKOG10");
  // A category table that is not open is not an error: the result is an empty list, not nothing.
  if (!project_categories.IsActive()) return std::vector<CategoryGroup>();
  std::unique_ptr<xbase::Table> categories = module.NewHandle("EKOG10");
  (void)categories->SetOrder("CODE");
  if (!data::OpenTable(*categories, project_categories.path(), "F", module.interaction())) return std::nullopt;
  Result<std::vector<CategoryAmounts>> read = ReadCategories(*categories);
  // The handle is closed before the read result is checked, so it is closed on both paths.
  categories->Close();
  if (!read.ok()) {
    module.interaction().ShowMessage(data::Cp949Text("공종을 읽지 못했습니다.\r\r") + read.status().message(),
                                     data::Cp949Text("확인"), data::Icon::kError);
    return std::nullopt;
  }
  return ThroughWorkTable(module, GroupLeafCategories(*read));
}

}  // namespace tavrel::views
