// ArchiveLibrary: dlopen with an absolute path (never a search), the exports
// looked up once per load.
#include "app/ArchiveLibrary.h"

#include <dlfcn.h>

#include "app/InstalledFiles.h"
#include "archive/parcel32.h"

namespace tavrel::app {

// The library's entry points, each typed from its declaration in parcel32.h so that a call through
// it is checked against that signature.
struct ArchiveLibrary::Exports {
  decltype(&ParcelSetHost) set_host = nullptr;
  decltype(&ZipCreateRtn) create = nullptr;
  decltype(&UnZipRtn) extract = nullptr;
  decltype(&DeleteZipRtn) remove = nullptr;
  decltype(&ZipFileCountRtn) count = nullptr;
  decltype(&ParcelFreeNameList) free_list = nullptr;
};

namespace {

// Looks up `name` in the loaded library and stores it, cast to the caller's pointer type; returns
// false when the symbol is absent.
template <typename Function>
bool Bind(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// Callback the library uses for messages. A null text or title becomes an empty string, icon 1
// becomes an error icon and any other value an information icon.
void ShowLibraryMessage(void* context, const char* text, const char* title, int32_t icon) {
  auto* host = static_cast<std::pair<data::Interaction*, data::ProgressTarget*>*>(context);
  host->first->ShowMessage(text ? text : "", title ? title : "",
                           icon == 1 ? data::Icon::kError : data::Icon::kInformation);
}

// Callback for progress. State 0 starts a bar: it sets the label, a 0 to 100 range and position 0,
// and shows the bar only when `visible` is nonzero. State 1 moves the bar, so percent 40 sets
// position 40 of 100. Any other state hides it. Nothing happens when no progress target was given.
void ShowLibraryProgress(void* context, int32_t state, const char* caption, int32_t visible, int32_t percent) {
  auto* host = static_cast<std::pair<data::Interaction*, data::ProgressTarget*>*>(context);
  data::ProgressTarget* progress = host->second;
  if (!progress) return;
  if (state == 0) {
    progress->SetLabel(caption ? caption : "");
    progress->SetMaximum(100);
    progress->SetPosition(0);
    if (visible) progress->Show();
  } else if (state == 1) {
    progress->SetPosition(percent);
  } else {
    progress->Hide();
  }
}

// The host handed to the library for the lifetime of one load.
thread_local std::pair<data::Interaction*, data::ProgressTarget*> current_host;

}  // namespace

// Private; only Load builds an instance, after every export has bound.
ArchiveLibrary::ArchiveLibrary(void* handle, std::unique_ptr<Exports> exports, data::Interaction& interaction,
                               data::ProgressTarget* progress)
    : handle_(handle), exports_(std::move(exports)), interaction_(interaction), progress_(progress) {}

std::unique_ptr<ArchiveLibrary> ArchiveLibrary::Load(const std::filesystem::path& program_dir,
                                                     data::Interaction& interaction,
                                                     data::ProgressTarget* progress) {
  // A folder installation keeps the library in the program directory; a
  // system package keeps it with its programs, apart from the user's data.
  std::filesystem::path path = std::filesystem::absolute(program_dir / kFileName);
  std::error_code missing;
  // The error_code overload keeps a failed check from throwing; a failed check counts as absent
  // and falls back to the installed copy.
  if (!std::filesystem::exists(path, missing)) path = CompanionFile(ExecutableDirectory(), kFileName);
  // RTLD_NOW resolves all of the library's symbols at load time, so a missing dependency fails
  // here and not at the first call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto exports = std::make_unique<Exports>();
  // Stops at the first export that does not bind, and a null handle skips all the lookups.
  bool bound = handle && Bind(handle, "ParcelSetHost", exports->set_host) &&
               Bind(handle, "ZipCreateRtn", exports->create) && Bind(handle, "UnZipRtn", exports->extract) &&
               Bind(handle, "DeleteZipRtn", exports->remove) && Bind(handle, "ZipFileCountRtn", exports->count) &&
               Bind(handle, "ParcelFreeNameList", exports->free_list);
  // A partly bound library is unloaded before the message is shown, so the caller gets either a
  // complete instance or null.
  if (!bound) {
    if (handle) dlclose(handle);
    interaction.ShowMessage("DLL Not Found", "", data::Icon::kError);
    return nullptr;
  }
  std::unique_ptr<ArchiveLibrary> library(new ArchiveLibrary(handle, std::move(exports), interaction, progress));
  // The host must be registered before the first operation so that library messages and progress
  // reach the interaction port.
  library->InstallHost();
  return library;
}

void ArchiveLibrary::InstallHost() {
  // The pair is filled before its address is handed to the library, which passes that address back
  // as the callbacks' context.
  current_host = {&interaction_, progress_};
  exports_->set_host(ShowLibraryMessage, ShowLibraryProgress, &current_host);
}

ArchiveLibrary::~ArchiveLibrary() {
  // Gives the library null callbacks before it is unloaded.
  exports_->set_host(nullptr, nullptr, nullptr);
  if (dlclose(handle_) != 0) interaction_.ShowMessage("DLL Error", "", data::Icon::kError);
}

int ArchiveLibrary::Create(bool show_window, const std::string& caption, const std::string& archive,
                           const std::vector<std::string>& files) {
  // The pointers borrow the strings in `files`, which live for the whole call.
  std::vector<const char*> paths;
  for (const std::string& file : files) paths.push_back(file.c_str());
  return exports_->create(show_window, caption.c_str(), archive.c_str(), paths.data(),
                          static_cast<int32_t>(paths.size()));
}

int ArchiveLibrary::Extract(bool show_window, const std::string& caption, const std::string& archive,
                            const std::string& member, const std::string& target_dir) {
  return exports_->extract(show_window, caption.c_str(), archive.c_str(), member.c_str(), target_dir.c_str());
}

int ArchiveLibrary::Delete(const std::string& archive, const std::vector<std::string>& members) {
  std::vector<const char*> names;
  for (const std::string& member : members) names.push_back(member.c_str());
  return exports_->remove(archive.c_str(), names.data(), static_cast<int32_t>(names.size()));
}

std::vector<std::string> ArchiveLibrary::List(const std::string& archive) {
  ParcelNameList* list = nullptr;
  // The library fills `list`; it stays null when nothing is returned, and the result is then an
  // empty vector.
  exports_->count(archive.c_str(), &list);
  std::vector<std::string> names;
  if (list) {
    for (int32_t i = 0; i < list->count; ++i) names.emplace_back(list->names[i]);
  }
  exports_->free_list(list);
  return names;
}

}  // namespace tavrel::app
