// Desktop: posix_spawnp with an argument vector; the child is left to run.
#include "platform/Desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace tavrel::platform {

bool OpenWithDesktop(std::string_view target) {
  std::string argument(target);
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // xdg-open hands the target on and exits; do not leave it a zombie.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string HelpAddress(const std::filesystem::path& file, std::string_view topic) {
  std::string address = "file://" + std::filesystem::absolute(file).string();
  if (!topic.empty()) address += "#" + std::string(topic);
  return address;
}

bool ShowHelp(const std::filesystem::path& file, std::string_view topic) {
  return OpenWithDesktop(HelpAddress(file, topic));
}

std::string InputLanguageText(int conversion_mode) { return conversion_mode == 1 ? "한글" : "영문"; }

}  // namespace tavrel::platform
