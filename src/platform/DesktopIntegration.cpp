// DesktopIntegration: small text files, each written beside its place and
// renamed over it, so a desktop never reads half of one.
#include "platform/DesktopIntegration.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/ProgramRun.h"

namespace tavrel::platform {

namespace fs = std::filesystem;

namespace {

// Each file written here ends its installation-naming line with this key and the escaped
// installation folder. NamesInstallation looks for that line, so removal and re-registration touch
// only files that belong to the same installation. In XML files the line sits inside a comment.
constexpr const char* kMarkerKey = "X-Tavrel-Installation=";
constexpr const char* kDirectoryFile = "tavrel.directory";
constexpr const char* kMenuFile = "tavrel.menu";
constexpr const char* kMimeFile = "tavrel.xml";

// An unset or empty HOME gives "/", so every path built from it stays absolute.
fs::path Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? fs::path(home) : fs::path("/");
}

// Only an absolute value (first character '/') is taken. An empty or relative variable falls back,
// so "foo" never becomes a folder relative to the current one.
fs::path FromEnvironment(const char* name, const fs::path& fallback) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? fs::path(value) : fallback;
}

// A missing or unreadable file reads as "". Callers treat that as a file that names no
// installation, or as an empty mimeapps.list.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Status WriteText(const fs::path& file, const std::string& text,
                 fs::perms mode = fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return Status::IoError(file.parent_path().string() + ": " + error.message());
  fs::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // Checked after close, so a failure while flushing the buffer is caught as well.
    if (!out) return Status::IoError(file.string() + ": cannot be written");
  }
  fs::permissions(partial, mode, error);
  fs::rename(partial, file, error);
  if (error) {
    // After a failed rename the old file is left as it was, and the partial copy is removed so no
    // ".partial" file stays behind.
    fs::remove(partial, error);
    return Status::IoError(file.string() + ": cannot be written");
  }
  return Status::Ok();
}

// A value of a desktop entry key: backslashes and line breaks escaped.
std::string EntryValue(std::string_view text) {
  // For example, "a\b" plus a line break becomes "a\\b\n" as four escaped characters. Exec,
  // Categories and MimeType do not pass through here.
  std::string value;
  for (char c : text) {
    if (c == '\\') {
      value += "\\\\";
    } else if (c == '\n') {
      value += "\\n";
    } else if (c == '\r') {
      value += "\\r";
    } else {
      value += c;
    }
  }
  return value;
}

// XML text of a comment: "--" may not appear in one.
std::string CommentText(std::string_view text) {
  // Every hyphen that follows a hyphen in the output becomes '_'. "a--b" gives "a-_b", and "---"
  // gives "-_-", because the third hyphen now follows '_'.
  std::string comment;
  for (char c : text) {
    comment += c;
    if (c == '-' && comment.size() >= 2 && comment[comment.size() - 2] == '-') comment.back() = '_';
  }
  return comment;
}

// "X-Tavrel-Installation=" followed by the folder escaped as an entry value, so a folder with a
// line break still fits on one line.
std::string Marker(const fs::path& installation_dir) {
  return kMarkerKey + EntryValue(installation_dir.string());
}

bool NamesInstallation(const fs::path& file, const fs::path& installation_dir) {
  std::string text = ReadText(file);
  std::string marker = Marker(installation_dir);
  size_t at = text.find(marker);
  // "" from ReadText never holds the marker, so a missing file is never taken as ours.
  if (at == std::string::npos) return false;
  // Example: the marker for /opt/tav is found inside the line for /opt/tavrel, but the next
  // character is 'r', so the answer is false. '\n' ends the marker in entry files and ' ' ends it
  // before " -->" in XML comments.
  size_t end = at + marker.size();
  // The whole value, not a longer directory that begins the same.
  return end == text.size() || text[end] == '\n' || text[end] == ' ';
}

// Every field may be left out of an initializer; empty keys are not written.
struct Entry {
  std::string name{};
  std::string comment{};
  // Written as it stands, so it must already be quoted with DesktopExecArgument. Field codes such
  // as %f are appended after that.
  std::string exec{};
  std::string icon{};
  std::string path{};
  // Categories and mime_types are semicolon-terminated lists, written as they stand.
  std::string categories{};
  std::string mime_types{};
  bool no_display = false;
};

// Name, Exec and Terminal are always written, even when empty. The marker comes last, so
// NamesInstallation finds a '\n' right after it.
std::string EntryText(const Entry& entry, const fs::path& installation_dir) {
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + EntryValue(entry.name) + "\n";
  if (!entry.comment.empty()) text += "Comment=" + EntryValue(entry.comment) + "\n";
  text += "Exec=" + entry.exec + "\n";
  if (!entry.icon.empty()) text += "Icon=" + EntryValue(entry.icon) + "\n";
  if (!entry.path.empty()) text += "Path=" + EntryValue(entry.path) + "\n";
  text += "Terminal=false\n";
  if (!entry.categories.empty()) text += "Categories=" + entry.categories + "\n";
  if (!entry.mime_types.empty()) text += "MimeType=" + entry.mime_types + "\n";
  if (entry.no_display) text += "NoDisplay=true\n";
  text += Marker(installation_dir) + "\n";
  return text;
}

// An absolute path into the installation rather than a theme icon name, so the entry shows its
// icon without a theme lookup.
std::string ProgramIcon(const fs::path& installation_dir) {
  return (installation_dir / "icons/tavrel-256.png").string();
}

// Shared by the desktop shortcut, the menu entry and the file opener. The opener appends " %f" and
// changes the other fields.
Entry ProgramEntry(const fs::path& installation_dir) {
  return {.name = "입찰내역관리 (Tavrel)",
          .comment = "공공 공사 입찰 내역서의 단가를 넣고 금액을 계산합니다",
          .exec = DesktopExecArgument((installation_dir / "tavrel").string()),
          .icon = ProgramIcon(installation_dir),
          .path = installation_dir.string(),
          .categories = "Office;Finance;"};
}

fs::path Applications(const XdgPlaces& places) { return places.data_home / "applications"; }

// The results are ignored, so registration and removal succeed even when neither tool can run.
void Refresh(const XdgPlaces& places) {
  // Either tool may be missing on a small desktop; the entries are read
  // without their caches too, only later.
  (void)RunProgram({"update-mime-database", (places.data_home / "mime").string()});
  (void)RunProgram({"update-desktop-database", Applications(places).string()});
}

// The [Default Applications] section of mimeapps.list: `key`'s value, or "".
std::string DefaultFor(const std::string& list, std::string_view key) {
  // Returns the text after "key=" on the first matching line of that section. Example: "[Default
  // Applications]\napplication/x-tavrel=x.desktop;" gives "x.desktop;". A key written with spaces
  // around '=' is not found.
  bool in_section = false;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    std::string line =
        list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // rfind at 0 tests for a prefix. Every header line switches the section on or off.
    if (!line.empty() && line.front() == '[')
      in_section = line.rfind("[Default Applications]", 0) == 0;
    if (in_section && line.rfind(std::string(key) + "=", 0) == 0)
      return line.substr(key.size() + 1);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

// mimeapps.list with `key` set to `value` in `section` (an empty value
// removes the key), every other line kept as it was.
std::string WithKey(const std::string& list, std::string_view section, std::string_view key,
                    std::string_view value) {
  std::string header = "[" + std::string(section) + "]";
  std::string out;
  bool in_section = false;
  // An empty value starts out done, so no key line is ever added and only the existing lines of
  // `key` in the section are dropped.
  bool done = value.empty();
  bool seen_section = false;
  size_t start = 0;
  auto put = [&](const std::string& line) { out += line + "\n"; };
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    std::string line =
        list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.front() == '[') {
      // The section ends without `key`: the line is added at the section's end, before the next
      // header.
      if (in_section && !done) {
        put(std::string(key) + "=" + std::string(value));
        done = true;
      }
      in_section = line == header;
      seen_section |= in_section;
    }
    // The first line of `key` in the section is replaced by the new one. Later duplicates are
    // dropped because done is already true.
    if (in_section && line.rfind(std::string(key) + "=", 0) == 0) {
      if (!done) put(std::string(key) + "=" + std::string(value));
      done = true;
    } else {
      put(line);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Reached when the section is last or missing. Only a missing section gets its header. Example:
  // an empty list gives "[Default Applications]\nkey=value\n".
  if (!done) {
    if (!seen_section) put(header);
    put(std::string(key) + "=" + std::string(value));
  }
  // Every line ends with "\n", so a list without a final line break gains one.
  return out;
}

// The marker sits in an XML comment followed by " -->", which is why NamesInstallation also
// accepts ' ' after it. *.tav is a zip-based project, and MAIN.TXT (exact case) is a text project.
std::string MimeText(const fs::path& installation_dir) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- " +
         CommentText(Marker(installation_dir)) +
         " -->\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"application/x-tavrel\">\n"
         "    <comment>Tavrel bid project</comment>\n"
         "    <comment xml:lang=\"ko\">입찰내역관리 공사 파일</comment>\n"
         "    <sub-class-of type=\"application/zip\"/>\n"
         "    <icon name=\"application-x-tavrel\"/>\n"
         "    <glob pattern=\"*.tav\"/>\n"
         "  </mime-type>\n"
         "  <mime-type type=\"application/x-tavrel-text-project\">\n"
         "    <comment>Tavrel text project</comment>\n"
         "    <comment xml:lang=\"ko\">입찰내역관리 텍스트 공사 파일</comment>\n"
         "    <sub-class-of type=\"text/plain\"/>\n"
         "    <glob pattern=\"MAIN.TXT\" case-sensitive=\"true\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

// Copies icons/<name>-<size>.png of the installation into the user's icon
// theme; the sizes are those the installation holds.
Status InstallIcons(const XdgPlaces& places, const fs::path& installation_dir) {
  // A missing icons folder leaves the loop empty, and the result is Ok.
  std::error_code error;
  for (const auto& file : fs::directory_iterator(installation_dir / "icons", error)) {
    std::string stem = file.path().stem().string();
    // The split is at the last dash. "application-x-tavrel-48.png" gives the name
    // "application-x-tavrel" and the size "48", and lands in
    // hicolor/48x48/mimetypes/application-x-tavrel.png.
    size_t dash = stem.rfind('-');
    if (file.path().extension() != ".png" || dash == std::string::npos) continue;
    std::string name = stem.substr(0, dash);
    std::string size = stem.substr(dash + 1);
    const char* context = name == "tavrel"                 ? "apps"
                          : name == "application-x-tavrel" ? "mimetypes"
                                                           : nullptr;
    // Any other icon name, and any size with a non-digit, is skipped.
    if (!context || size.find_first_not_of("0123456789") != std::string::npos) continue;
    fs::path target =
        places.data_home / "icons/hicolor" / (size + "x" + size) / context / (name + ".png");
    fs::create_directories(target.parent_path(), error);
    fs::copy_file(file.path(), target, fs::copy_options::overwrite_existing, error);
    if (error) return Status::IoError(target.string() + ": " + error.message());
  }
  return Status::Ok();
}

// Collects both icon names from every size folder of the theme, whichever installation copied them
// there.
std::vector<fs::path> IconFiles(const XdgPlaces& places) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& size : fs::directory_iterator(places.data_home / "icons/hicolor", error)) {
    for (const char* icon : {"apps/tavrel.png", "mimetypes/application-x-tavrel.png"}) {
      if (fs::exists(size.path() / icon, error)) files.push_back(size.path() / icon);
    }
  }
  return files;
}

}  // namespace

// The desktop folder defaults to ~/Desktop. xdg-user-dir's answer replaces it only once trailing
// line breaks are stripped and it is absolute.
XdgPlaces CurrentXdgPlaces() {
  fs::path home = Home();
  XdgPlaces places{FromEnvironment("XDG_DATA_HOME", home / ".local/share"),
                   FromEnvironment("XDG_CONFIG_HOME", home / ".config"), home / "Desktop"};
  if (std::optional<std::string> desktop = RunProgram({"xdg-user-dir", "DESKTOP"})) {
    while (!desktop->empty() && (desktop->back() == '\n' || desktop->back() == '\r'))
      desktop->pop_back();
    if (!desktop->empty() && desktop->front() == '/') places.desktop = *desktop;
  }
  return places;
}

std::string DesktopExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // The value itself is a string of the entry format: its backslashes are
  // escaped once more, and "%" is doubled so it is no field code.
  std::string value;
  // Example: the path a\b becomes "a\\b" after quoting, then "a\\\\b" here. A path holding 50%
  // becomes 50%%.
  for (char c : quoted) {
    if (c == '\\') {
      value += "\\\\";
    } else if (c == '%') {
      value += "%%";
    } else {
      value += c;
    }
  }
  return value;
}

Status WriteDesktopShortcut(const XdgPlaces& places, const fs::path& installation_dir) {
  fs::path launcher = places.desktop / kProgramEntry;
  // The launcher gets mode 0755 instead of the default 0644, because desktops start launcher files
  // only when they are executable.
  TAVREL_RETURN_IF_ERROR(
      WriteText(launcher, EntryText(ProgramEntry(installation_dir), installation_dir),
                fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                    fs::perms::others_read | fs::perms::others_exec));
  // GNOME starts a desktop launcher only when it is marked trusted; other
  // desktops have no such mark and the tool may be missing.
  (void)RunProgram({"gio", "set", launcher.string(), "metadata::trusted", "true"});
  return Status::Ok();
}

Status WriteUninstallEntry(const XdgPlaces& places, const fs::path& installation_dir) {
  Entry entry{.name = "입찰내역관리 제거",
              .comment = "입찰내역관리(Tavrel)를 이 컴퓨터에서 제거합니다",
              .exec = DesktopExecArgument((installation_dir / "tavrel-uninstall").string()),
              .icon = ProgramIcon(installation_dir),
              .path = installation_dir.string(),
              .categories = "Settings;"};
  // Written to the applications folder. The menu folder lists it by its file name.
  return WriteText(Applications(places) / kUninstallEntry, EntryText(entry, installation_dir));
}

// Writes the program entry, the help entry, the uninstall entry, the directory file and the menu
// merge file, then refreshes the caches. A failure returns at once and leaves the files already
// written in place.
Status WriteMenuFolder(const XdgPlaces& places, const fs::path& installation_dir) {
  fs::path applications = Applications(places);
  TAVREL_RETURN_IF_ERROR(WriteText(applications / kProgramEntry,
                                   EntryText(ProgramEntry(installation_dir), installation_dir)));
  Entry help{
      .name = "입찰내역관리 도움말",
      .exec = "xdg-open " + DesktopExecArgument((installation_dir / "입찰내역관리.html").string()),
      .icon = "help-browser",
      .categories = "Office;"};
  TAVREL_RETURN_IF_ERROR(WriteText(applications / kHelpEntry, EntryText(help, installation_dir)));
  // Rewritten only when the current uninstall entry does not name this installation; one that
  // names another installation is overwritten.
  if (!NamesInstallation(applications / kUninstallEntry, installation_dir)) {
    TAVREL_RETURN_IF_ERROR(WriteUninstallEntry(places, installation_dir));
  }
  TAVREL_RETURN_IF_ERROR(WriteText(places.data_home / "desktop-directories" / kDirectoryFile,
                                   "[Desktop Entry]\nType=Directory\nName=입찰내역관리\nIcon=" +
                                       EntryValue(ProgramIcon(installation_dir)) + "\n" +
                                       Marker(installation_dir) + "\n"));
  // The Filename lines are literal. They pick up the entries only while kProgramEntry, kHelpEntry
  // and kUninstallEntry hold exactly those names.
  std::string menu =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<!-- " +
      CommentText(Marker(installation_dir)) +
      " -->\n"
      "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>입찰내역관리</Name>\n"
      "    <Directory>tavrel.directory</Directory>\n    <Include>\n"
      "      <Filename>tavrel.desktop</Filename>\n      <Filename>tavrel-help.desktop</Filename>\n"
      "      <Filename>tavrel-uninstall.desktop</Filename>\n    </Include>\n  </Menu>\n</Menu>\n";
  TAVREL_RETURN_IF_ERROR(
      WriteText(places.config_home / "menus/applications-merged" / kMenuFile, menu));
  Refresh(places);
  return Status::Ok();
}

// Returns false, writing nothing, when the default, the opener file and the MIME file already
// match. Returns true after writing them, and a failed step as an error.
Result<bool> RegisterProjectType(const XdgPlaces& places, const fs::path& installation_dir) {
  Entry opener = ProgramEntry(installation_dir);
  // %f lets the desktop pass the one opened file as the program's argument.
  opener.exec += " %f";
  opener.mime_types = std::string(kProjectType) + ";" + kTextProjectType + ";";
  opener.no_display = true;
  // No categories plus NoDisplay keep the opener out of the menus; it exists only to open project
  // files.
  opener.categories.clear();
  std::string opener_text = EntryText(opener, installation_dir);
  fs::path opener_file = Applications(places) / kOpenerEntry;
  fs::path mime_file = places.data_home / "mime/packages" / kMimeFile;
  fs::path list_file = places.config_home / "mimeapps.list";
  std::string list = ReadText(list_file);
  // Only the default of kProjectType is checked. If the user picked another program for it, the
  // check fails and the default is set back to the opener.
  bool registered = DefaultFor(list, kProjectType) == std::string(kOpenerEntry) + ";" &&
                    ReadText(opener_file) == opener_text &&
                    ReadText(mime_file) == MimeText(installation_dir);
  if (registered) return false;
  TAVREL_RETURN_IF_ERROR(WriteText(mime_file, MimeText(installation_dir)));
  TAVREL_RETURN_IF_ERROR(InstallIcons(places, installation_dir));
  TAVREL_RETURN_IF_ERROR(WriteText(opener_file, opener_text));
  // Both project types are set to the opener, and any other keys in the list are kept as they
  // were.
  list = WithKey(list, "Default Applications", kProjectType, std::string(kOpenerEntry) + ";");
  list = WithKey(list, "Default Applications", kTextProjectType, std::string(kOpenerEntry) + ";");
  TAVREL_RETURN_IF_ERROR(WriteText(list_file, list));
  Refresh(places);
  return true;
}

std::vector<fs::path> RemoveDesktopEntries(const XdgPlaces& places,
                                           const fs::path& installation_dir) {
  fs::path applications = Applications(places);
  fs::path mime_file = places.data_home / "mime/packages" / kMimeFile;
  // Decided before any file is removed, because a removed file would read as "" and no longer name
  // the installation.
  bool type_is_ours = NamesInstallation(mime_file, installation_dir);
  bool opener_is_ours = NamesInstallation(applications / kOpenerEntry, installation_dir);
  std::vector<fs::path> candidates = {places.desktop / kProgramEntry,
                                      applications / kProgramEntry,
                                      applications / kHelpEntry,
                                      applications / kUninstallEntry,
                                      applications / kOpenerEntry,
                                      places.data_home / "desktop-directories" / kDirectoryFile,
                                      places.config_home / "menus/applications-merged" / kMenuFile,
                                      mime_file};
  std::vector<fs::path> removed;
  std::error_code error;
  for (const fs::path& file : candidates) {
    // Symbolic links and other non-regular files are skipped, as are files that name another
    // installation.
    if (!fs::is_regular_file(fs::symlink_status(file, error)) ||
        !NamesInstallation(file, installation_dir))
      continue;
    if (fs::remove(file, error)) removed.push_back(file);
  }
  // The theme icons go only when the MIME file was ours, since they belong to that type.
  if (type_is_ours) {
    for (const fs::path& icon : IconFiles(places)) {
      if (fs::remove(icon, error)) removed.push_back(icon);
    }
  }
  if (opener_is_ours) {
    fs::path list_file = places.config_home / "mimeapps.list";
    std::string list = ReadText(list_file);
    std::string kept = list;
    // Only a default that is exactly the opener entry is removed; a program the user chose stays.
    if (DefaultFor(kept, kProjectType) == std::string(kOpenerEntry) + ";") {
      kept = WithKey(kept, "Default Applications", kProjectType, "");
    }
    if (DefaultFor(kept, kTextProjectType) == std::string(kOpenerEntry) + ";") {
      kept = WithKey(kept, "Default Applications", kTextProjectType, "");
    }
    // Written only when something changed, and a failed write is ignored, so the removal still
    // goes on.
    if (kept != list) (void)WriteText(list_file, kept);
  }
  Refresh(places);
  // Lists only the files actually removed, entry files first, then icons.
  return removed;
}

}  // namespace tavrel::platform
